/*
 * Maps errno values to fixed phrases through one switch and builds a text only for numbers without
 * a case.
 */
#include "SystemErrorText.h"

#include <cerrno>

namespace lumbrix::SystemErrorText {

std::string text(int error) {
    switch (error) {
    case EPERM: return "操作が許可されていません";
    case ENOENT: return "ファイルまたはフォルダがありません";
    case EINTR: return "中断されました";
    case EIO: return "入出力エラーが起きました";
    case ENXIO: return "デバイスまたはアドレスがありません";
    case EBADF: return "ファイル記述子が正しくありません";
    case EAGAIN: return "一時的に使えません";
    case ENOMEM: return "メモリが足りません";
    case EACCES: return "アクセスが拒否されました";
    case EBUSY: return "使用中です";
    case EEXIST: return "すでに存在します";
    case EXDEV: return "別のファイルシステムです";
    case ENODEV: return "デバイスがありません";
    case ENOTDIR: return "フォルダではありません";
    case EISDIR: return "フォルダです";
    case EINVAL: return "引数が正しくありません";
    // The limit for the whole system and the one for this process share a phrase.
    case ENFILE:
    case EMFILE: return "開いているファイルが多すぎます";
    case ETXTBSY: return "実行中のプログラムのファイルです";
    case EFBIG: return "ファイルが大きすぎます";
    case ENOSPC: return "ディスクに空きがありません";
    case ESPIPE: return "位置を移せないファイルです";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EMLINK: return "リンクが多すぎます";
    case EPIPE: return "読み手のいないパイプです";
    case ENAMETOOLONG: return "名前が長すぎます";
    case ENOTEMPTY: return "フォルダが空ではありません";
    case ELOOP: return "シンボリックリンクをたどれません";
    case EOVERFLOW: return "値が大きすぎます";
    // On Linux EOPNOTSUPP has this same value, as EWOULDBLOCK has that of EAGAIN, so a case for
    // either alias would be a duplicate and not compile.
    case ENOTSUP: return "サポートされていない操作です";
    case ENOTCONN: return "接続されていません";
    case ETIMEDOUT: return "時間切れになりました";
    case ESTALE: return "ファイルハンドルが古くなっています";
    case EDQUOT: return "ディスク使用量の上限を超えました";
    case ECANCELED: return "取り消されました";
    // Zero and negative values end here too: text(0) reads "ｴﾗｰ番号 0".
    default: return "ｴﾗｰ番号 " + std::to_string(error);
    }
}

}  // namespace lumbrix::SystemErrorText
