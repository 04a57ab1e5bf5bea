// The name and address rules of the cloud dialog and the window's cloud commands.
#include "cloud/names.h"

#include <gtest/gtest.h>

#include "cloud/onedrive.h"
#include "cloud/testing/environment.h"
#include "core/units/testing/qt_printers.h"

namespace cloud {
namespace {

// Covers both uses of a key: equality between two spellings, and finding a typed fragment inside a
// longer file name. The fragment must go through `searchKey` too, or its accents would prevent the
// match.
TEST(CloudNames, SearchKeyIgnoresAccentsAndCase)
{
    EXPECT_EQ(searchKey("Calça BÁSICA Ção"), "calca basica cao");
    EXPECT_EQ(searchKey("Ficha técnica CL-2041.fch"), searchKey("ficha tecnica cl-2041.FCH"));
    EXPECT_TRUE(searchKey("Modelagem Saia Évora.mod").contains(searchKey("evora")));
    EXPECT_EQ(searchKey(""), "");
}

TEST(CloudNames, TypedNamesAreCleaned)
{
    struct Case
    {
        const char* typed;
        const char* clean;
    };
    // The rows cover each replaced character, blanks at both ends, mixed trailing dots and blanks,
    // and names of which nothing remains. The last row shows that letter case is left alone.
    const Case cases[] = {
        {"Calça: verão/2027.", "Calça- verão-2027"},
        {R"(a\b*c?d"e<f>g|h#i%j)", "a-b-c-d-e-f-g-h-i-j"},
        {"  saia  ", "saia"},
        {"saia . . ", "saia"},
        {". .. . ", ""},
        {"", ""},
        {"CAMISA.MOD", "CAMISA.MOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(cleanCloudName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.clean));
    }
    // An extension counts only at the very end, in either letter case, so "ficha.fch.bak" still
    // gets ".fch" appended.
    EXPECT_EQ(withExtension("CAMISA.MOD", ".mod"), "CAMISA.MOD");
    EXPECT_EQ(withExtension("camisa", ".mod"), "camisa.mod");
    EXPECT_EQ(withExtension("ficha.fch.bak", ".fch"), "ficha.fch.bak.fch");
}

TEST(CloudNames, OnlySafeWebAddressesOpen)
{
    testing::prepareEnvironment();
    OneDrive client;
    // The constructor may have filled this from the environment, which would change the expected
    // answers for loopback addresses.
    client.graphBase.clear(); // the service's own address
    struct Case
    {
        const char* url;
        bool ok;
    };
    const Case service[] = {
        {"https://onedrive.live.com/redir?resid=1", true},
        {"HTTPS://onedrive.example/ABC", true},
        {"http://onedrive.example/ABC", false},
        {"file:///etc/passwd", false},
        {"file://server/share/x.mod", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"https:///no-host", false},
        {"", false},
        {"http://127.0.0.1:8123/item", false}, // no loopback test service in use
    };
    for (const Case& c : service) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isOpenableWebAddress(QUrl(QString::fromLatin1(c.url), QUrl::TolerantMode), client),
                  c.ok);
    }
    // Against a loopback test service its own addresses open too, and nothing else on http.
    client.graphBase = QStringLiteral("http://127.0.0.1:8123/graph");
    // Host and port both match the base, while the path is free to differ. The next two lines each
    // break one condition: a host that is not loopback, then the right host on port 9.
    EXPECT_TRUE(isOpenableWebAddress(QUrl("http://127.0.0.1:8123/item"), client));
    EXPECT_FALSE(isOpenableWebAddress(QUrl("http://192.168.0.9/item"), client));
    EXPECT_FALSE(isOpenableWebAddress(QUrl("http://127.0.0.1:9/item"), client));
    EXPECT_FALSE(isOpenableWebAddress(QUrl("file:///tmp/x"), client));
}

} // namespace
} // namespace cloud
