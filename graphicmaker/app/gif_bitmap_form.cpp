#include "graphicmaker/app/gif_bitmap_form.h"

#include <QImageReader>
#include <QPainter>
#include <vector>

int TGifBitmapForm::LoadGifFrames(const QString& path, QImage& strip) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    std::vector<QImage> frames;
    QSize size;
    while (static_cast<int>(frames.size()) < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        if (size.isEmpty()) size = frame.size();
        // The strip is held whole: a huge animation ends the capture early.
        const qint64 stripBytes = qint64(frames.size() + 1) * size.width() * size.height() * 4;
        if (stripBytes > kMaxStripBytes) break;
        // Transparent parts show the black of an undrawn pixel.
        QImage opaque(size, QImage::Format_ARGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, frame);
        painter.end();
        frames.push_back(opaque);
        if (!reader.canRead()) break;
    }
    if (frames.empty() || size.isEmpty()) return 0;
    const int count = static_cast<int>(frames.size());
    strip = QImage(size.width() * count, size.height(), QImage::Format_ARGB32);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    for (int k = 0; k < count; ++k) painter.drawImage(k * size.width(), 0, frames[k]);
    return count;
}
