#pragma once

#include <QTranslator>

namespace lumbrix {

// Qt's own texts in the user's language, from the translations Qt ships. Qt 6 asks for the file
// dialog's kinds of entry ("Folder", "Drive", ...) under a context its translations do not have
// yet; they hold the same texts under the file dialog's context, which is asked instead.
class QtTexts : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
};

}  // namespace lumbrix
