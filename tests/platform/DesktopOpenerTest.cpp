#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "DesktopOpener.h"

namespace lumbrix::test {
namespace {

std::string unescaped(const std::string& escaped) {
    gchar* bytes = g_uri_unescape_string(escaped.c_str(), nullptr);
    std::string result = bytes ? bytes : "(invalid)";
    g_free(bytes);
    return result;
}

// Paths of every kind of byte keep every byte through the address, and the address holds only
// characters that need no quoting anywhere: nothing in a name can end or change it.
TEST(DesktopOpener, FileUriKeepsEveryByteAndIsPlainAscii) {
    const std::string paths[] = {"/",
                                 "/tmp/plain.bin",
                                 "/tmp/with space/and%25/#?&;$(x)`'\"",
                                 "/tmp/new\nline",
                                 "/tmp/caf\xe9/\xff\xfe.bin",
                                 "/tmp/\xe6\x97\xa5\xe6\x9c\xac"};
    for (const std::string& path : paths) {
        const std::string uri = DesktopOpener::fileUri(path);
        ASSERT_EQ(uri.rfind("file://", 0), 0u) << uri;
        EXPECT_EQ(unescaped(uri.substr(7)), path) << uri;
        for (const char c : uri.substr(7))
            EXPECT_TRUE(g_ascii_isalnum(c) || std::string("-._~/%").find(c) != std::string::npos)
                << uri;
    }
    EXPECT_EQ(DesktopOpener::fileUri("/a b/%"), "file:///a%20b/%25");
}

}  // namespace
}  // namespace lumbrix::test
