#pragma once
// TSimulatorForm: the preview window of the display simulator. It shows
// every picture the simulator presents, enlarged by the pixel scale, with a
// grid that makes each sign pixel look like an LED. Esc stops the play; a
// close request stops it too but leaves the window to its caller, who hides
// it when the play returns.
//
// The composer calls PlayFrame (Preview Frame) and PlayAllFrames (Preview
// All); both return when the play is over. Before them it sizes the window
// (FitToSign), hands over its text grid (SetWorkBuffer) and shows it.
#include <QImage>
#include <QStringList>
#include <QWidget>

#include "preview/simulator.h"

class EFrame;
class EWorkBuffer;

// Marks the corners between enlarged pixels of a picture scaled by xScale x
// yScale: nothing when both are below 4, rounded marks from 8 on.
void DrawLedGrid(QImage& image, int32_t xScale, int32_t yScale);

class TSimulatorForm : public QWidget {
    Q_OBJECT
public:
    explicit TSimulatorForm(QWidget* parent = nullptr);
    ~TSimulatorForm() override;

    TSimulatorEngine& Engine() { return engine; }
    void SetWorkBuffer(EWorkBuffer* grid) { engine.SetWorkBuffer(grid); }

    // Client size: the sign's size times the pixel scale, with the longest
    // of its titles that the title bar of that width shows whole; a window
    // too narrow for the shortest grows to it, the picture in its middle.
    void FitToSign();
    // Its titles, longest first, in the program's language.
    static QStringList Titles();
    void PlayFrame(EFrame& frame);
    void PlayAllFrames();
    void Stop() { engine.Stop(); }
    bool Playing() const { return engine.Playing != 0; }
    bool StopRequested() const { return engine.StopFlag != 0; }

    // The picture the window shows now (client size).
    const QImage& Picture() const { return picture; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Show(const JBitmap& signPicture);
    void FitTitle();

    TSimulatorEngine engine;
    QImage picture;
    QImage grid;
    int32_t gridScaleX = 0, gridScaleY = 0;
};
