#include "graphicmaker/app/gif_bitmap_form.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "graphicmaker/gif_outline.h"

int TGifBitmapForm::LoadGifFrames(const QString& path, QImage& strip, TLeftOut* leftOut) {
    TLeftOut lost;
    if (!leftOut) leftOut = &lost;
    *leftOut = TLeftOut();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Only the pictures the file holds whole are decoded: the decoder would
    // give a cut one as far as its data goes. A picture of another kind
    // under the GIF's name is read as its own kind says.
    const gm::TGifOutline outline = gm::ReadGifOutline(path.toStdString());
    const int whole = outline.isGif ? outline.wholePictures : std::max(reader.imageCount(), 1);
    leftOut->unreadable = outline.endsInsideAPicture ? 1 : 0;
    leftOut->endsEarly = outline.isGif && !outline.hasTrailer && !outline.endsInsideAPicture;
    QSize size;
    int count = whole;  // frames the strip is made for (bounded at the first)
    int drawn = 0;      // frames drawn into it
    QPainter painter;
    while (drawn < count) {
        const QImage frame = reader.read();
        if (frame.isNull()) {
            // A frame that does not decode ends the reading: it and those
            // after it are damaged, none of them left out for a bound.
            leftOut->unreadable += whole - drawn;
            leftOut->beyondLimit = leftOut->beyondMemory = 0;
            break;
        }
        if (drawn == 0) {
            size = frame.size();
            // The strip is held whole: a huge animation is taken in part.
            const qint64 frameBytes = std::max<qint64>(qint64(size.width()) * size.height() * 4, 1);
            count = static_cast<int>(std::min<qint64>({whole, kMaxFrames, kMaxStripBytes / frameBytes}));
            leftOut->beyondLimit = whole - std::min(whole, kMaxFrames);
            leftOut->beyondMemory = whole - leftOut->beyondLimit - count;
            if (count <= 0) break;
            // Transparent parts show the black of an undrawn pixel.
            strip = QImage(size.width() * count, size.height(), QImage::Format_ARGB32);
            strip.fill(Qt::black);
            painter.begin(&strip);
        }
        painter.drawImage(drawn * size.width(), 0, frame);
        ++drawn;
    }
    if (painter.isActive()) painter.end();
    if (drawn == 0) {
        strip = QImage();
        return 0;
    }
    // Cut short by a damaged frame: the strip holds the frames before it.
    if (drawn < count) strip = strip.copy(0, 0, drawn * size.width(), size.height());
    return drawn;
}
