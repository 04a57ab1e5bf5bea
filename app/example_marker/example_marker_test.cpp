#include "app/example_marker/example_marker.h"

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace example_marker {
namespace {

// The example in the tree is what the writer makes of the instance today, and it opens as a
// marker of 44 pieces in three sizes.
TEST(ExampleMarker, TheFileInTheTreeIsUpToDate)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
    QString error;
    const QByteArray bytes =
        exampleMarkerBytes(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.json"), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    QFile file(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == bytes)
        << "examples/camisa.tlx is out of date: build/app/example_marker/example-marker "
           "examples/camisa.tlx";
    Document doc;
    ASSERT_TRUE(doc.fromJson(bytes, false, nullptr, &error)) << error.toStdString();
    EXPECT_EQ(doc.pieces().size(), 44u);
    EXPECT_EQ(doc.sizeOrder(), (std::vector<std::string>{"P", "M", "G"}));
    EXPECT_EQ(doc.garmentCount(), 4);
}

} // namespace
} // namespace example_marker
