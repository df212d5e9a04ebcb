// Picture files decoded from their bytes: a BMP cut short is refused, never
// decoded with made-up rows.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "model/bitmap.h"

namespace {

// Encodes the picture into an in-memory byte array with Qt's writer for the named format. A failed
// save is recorded by EXPECT_TRUE but the test goes on, and the function returns whatever bytes
// were written.
std::vector<uint8_t> Saved(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(PictureBytes, ABitmapCutShortAtAnyLengthIsRefused) {
    // Each of the three source formats is converted before saving, so the BMP writer produces a
    // differently laid-out file for each pass.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_Mono}) {
        SCOPED_TRACE(static_cast<int>(format));
        QImage picture(9, 7, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setPixel(3, 4, qRgb(0, 0, 255));
        const std::vector<uint8_t> whole = Saved(picture.convertToFormat(format), "BMP");
        QImage decoded;
        ASSERT_TRUE(DecodePictureBytes(whole, decoded));
        EXPECT_EQ(decoded.size(), QSize(9, 7));
        // Every prefix of the file, from one byte up to one byte short of the whole, must be
        // refused and must leave the output image null.
        for (size_t length = 1; length < whole.size(); ++length) {
            QImage cut;
            EXPECT_FALSE(DecodePictureBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)), cut))
                << length << " of " << whole.size() << " bytes";
            EXPECT_TRUE(cut.isNull());
        }
    }
}

}  // namespace
