/*
 * Shows the display simulator's pictures in a tool window that stays on top. FitToSign sizes an
 * RGB32 image to the sign times its pixel scale. The engine's present hook hands each picture to
 * Show, which scales it into that image without smoothing and lays a cached LED grid over it, and
 * paintEvent copies the image to the window. PlayFrame and PlayAllFrames resize first, then run
 * the engine. Esc and close requests only stop the engine, and a close request never closes the
 * window.
 */
#include "preview/simulator_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "model/program_data.h"
#include "winkit/window_placement.h"

void DrawLedGrid(QImage& image, int32_t xScale, int32_t yScale) {
    // Nothing is drawn when both scales are under 4 (for example 3 x 3), or when either scale is
    // zero or negative.
    if ((xScale < 4 && yScale < 4) || xScale <= 0 || yScale <= 0) return;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Each mark is centred on a corner shared by enlarged pixels and is half a scale step across.
    // At scale 8 x 8, rx = 2, so the marks are 4 x 4 with corner radius 1.
    const int32_t rx = xScale / 4, ry = yScale / 4;
    // The rounded corners are quarters of an ellipse rx x ry in size, so
    // their radii are half of that.
    const qreal cornerX = rx / 2.0, cornerY = ry / 2.0;
    // The <= bounds also put marks on the right and bottom edges, where they are clipped to the
    // image.
    for (int32_t y = 0; y <= image.height(); y += yScale)
        for (int32_t x = 0; x <= image.width(); x += xScale) {
            const QRect mark(x - rx, y - ry, 2 * rx, 2 * ry);
            // Only the horizontal scale decides the mark's shape.
            if (xScale >= 8)
                painter.drawRoundedRect(mark, cornerX, cornerY);
            else
                painter.drawRect(mark);
        }
}

TSimulatorForm::TSimulatorForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("SimulatorForm");
    setCursor(Qt::WaitCursor);
    // The picture covers the whole client area, so Qt does not need to erase the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    TSimulatorHooks& hooks = engine.Hooks();
    // The pump runs pending Qt events each time the engine calls it, which is how Esc presses and
    // repaints get through. The present hook sends each picture to Show.
    hooks.pump = [] { QApplication::processEvents(QEventLoop::AllEvents); };
    hooks.present = [this](const JBitmap& p) { Show(p); };
    FitToSign();
}

TSimulatorForm::~TSimulatorForm() { engine.Stop(); }

void TSimulatorForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) FitTitle();
    QWidget::changeEvent(event);
}

QStringList TSimulatorForm::Titles() {
    return {tr("Preview - Press \"ESC\" to quit"), tr("Preview (ESC)"), tr("Preview")};
}

void TSimulatorForm::FitTitle() {
    // The longest title the sign's width holds whole (the shortest on a sign
    // narrower than every one); the window keeps the sign's size.
    const QStringList titles = Titles();
    QString title = titles.last();
    // Titles come longest first, so the first one that fits the picture width wins. If none fits,
    // the last and shortest one is kept.
    for (const QString& candidate : titles)
        if (winkit::TitleBarWidth(candidate) <= picture.width()) {
            title = candidate;
            break;
        }
    setWindowTitle(title);
    setFixedSize(picture.width(), picture.height());
}

void TSimulatorForm::FitToSign() {
    const TProgramData& pd = ProgramData();
    // Scales below 1 count as 1. A 96-wide sign gives 384 pixels at scale 4 and 96 pixels at scale
    // 0.
    const int32_t w = pd.SignWidth * std::max(1, pd.PixelScaleX);
    const int32_t h = pd.SignHeight() * std::max(1, pd.PixelScaleY);
    picture = QImage(w, h, QImage::Format_RGB32);
    picture.fill(Qt::black);
    FitTitle();
}

void TSimulatorForm::PlayFrame(EFrame& frame) {
    // Resizing before each play picks up any change to the sign size or scale, and the play starts
    // from a black picture.
    FitToSign();
    engine.PlayFrame(frame);
}

void TSimulatorForm::PlayAllFrames() {
    FitToSign();
    engine.PlayAllFrames();
}

void TSimulatorForm::Show(const JBitmap& signPicture) {
    const TProgramData& pd = ProgramData();
    if (picture.isNull()) return;
    const TBitmap32& bits = signPicture.Bitmap32();
    // A read-only view of the pixels: nothing is copied.
    const QImage source(reinterpret_cast<const uchar*>(bits.Bits()), bits.Width(), bits.Height(), bits.Width() * 4,
                        QImage::Format_RGB32);
    // The grid is drawn once per size and scale and laid over every picture.
    if (grid.size() != picture.size() || gridScaleX != pd.PixelScaleX || gridScaleY != pd.PixelScaleY) {
        grid = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
        grid.fill(Qt::transparent);
        DrawLedGrid(grid, pd.PixelScaleX, pd.PixelScaleY);
        gridScaleX = pd.PixelScaleX;
        gridScaleY = pd.PixelScaleY;
    }
    QPainter painter(&picture);
    // With smoothing off, each sign pixel becomes a sharp block the size of the scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture.rect(), source);
    painter.drawImage(0, 0, grid);
    painter.end();
    // This only schedules a repaint, which happens when events are next processed, for example by
    // the pump.
    update();
}

void TSimulatorForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        engine.Stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSimulatorForm::closeEvent(QCloseEvent* event) {
    engine.Stop();
    // The window stays open, and stopping the engine only ends the play.
    event->ignore();
}

void TSimulatorForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}
