#pragma once
// TAnimForm, "Animation": the dialog in which the operator builds one
// animation of the message: its steps (a picture file, a run of its
// pictures, a path from a start to an end point, step sizes, a transparent
// colour), speed, repeat count and wait value; IMPORT and EXPORT of "zani"
// files and a preview (TAnimPreviewForm).
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "model/animation.h"
#include "model/file_container.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;
class TAnimImage;

// "Preview": plays an animation over black, repeat times unless stopped.
class TAnimPreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TAnimPreviewForm(QWidget* parent = nullptr);
    void Play(const ANIMA& animation);
    void Stop() { stopped_ = true; }
    // Plays started by the last Play.
    int PlaysStarted() const { return playsStarted_; }
    const QImage& Picture() const { return picture_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool stopped_ = false;
    int playsStarted_ = 0;
    QImage picture_;
};

class TAnimForm : public QDialog {
    Q_OBJECT
public:
    explicit TAnimForm(QWidget* parent = nullptr);
    ~TAnimForm() override;

    // Edits animation slot of the list; 1 when an own animation was
    // accepted with OK and copied back, else 0.
    [[nodiscard]] int EditAnimation(EAnimList& list, int slot);

    // Handlers.
    void FileBtnClick();
    // Adds a step for a picture file (what Insert File does once chosen).
    void InsertFile(const std::string& path);
    void RemoveFileBtnClick();
    void TrBtnClick();
    void FlagBtnClick();
    void PreviewBtnClick();
    void ImportBtnClick();
    void ExportBtnClick();
    void OkClick();
    // Move: arms the image for setting the start and end points.
    void MoveBtnClick();
    // The mouse on the image (image pixels, twice the sign's).
    void ImageMouseMove(int x, int y);
    void ImageMouseDown(int x, int y);
    void ImageMouseUp(int x, int y);

    // False (with the message) when the selected step moves without a step
    // size for its direction.
    [[nodiscard]] bool CheckStep();
    void RefreshStep();

    ANIMA& WorkAnima() { return workAnima_; }
    CAN* SelectedStep();
    int BoxWidth() const { return boxWidth_; }
    int BoxHeight() const { return boxHeight_; }
    bool Accepted() const { return accepted_; }

    QSpinBox* SpeedEdit() const { return speedEdit_; }
    QSpinBox* RepeatEdit() const { return repeatEdit_; }
    QSpinBox* VStepEdit() const { return vStepEdit_; }
    QSpinBox* HStepEdit() const { return hStepEdit_; }
    QSpinBox* FromEdit() const { return fromEdit_; }
    QSpinBox* ToEdit() const { return toEdit_; }
    QComboBox* FileComboBox() const { return fileComboBox_; }
    QToolButton* TrBtn() const { return trBtn_; }
    QToolButton* FlagBtn() const { return flagBtn_; }
    QToolButton* MoveBtn() const { return moveBtn_; }
    QToolButton* FileBtn() const { return fileBtn_; }
    QPushButton* ImportBtn() const { return importBtn_; }
    QPushButton* OkBtn() const { return bitBtn1_; }
    QLabel* LabelM1() const { return labelM1_; }
    QLabel* LabelM2() const { return labelM2_; }
    TAnimPreviewForm& PreviewForm() { return *preview_; }
    const QImage& Work() const { return work_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RetranslateUi();
    void Prepare();
    void PaintTrBox();
    void SetEditing(bool enabled);
    void FillCombo();
    void DrawMarkers();
    void ShowPoints();
    QPoint WorkPoint(int x, int y) const;

    bool accepted_ = false;
    bool refreshing_ = false;
    ANIMA* listAnima_ = nullptr;
    ANIMA workAnima_;
    TFileContainer ownContainer_;
    int listIndex_ = 0;
    bool external_ = false;
    bool viewportDragging_ = false;
    bool moveDragging_ = false;
    int boxWidth_ = 6;
    int boxHeight_ = 6;
    QImage work_;

    TAnimImage* image_;
    QSpinBox* speedEdit_;
    QSpinBox* repeatEdit_;
    QToolButton* flagBtn_;
    QToolButton* previewBtn_;
    QToolButton* moveBtn_;
    QLabel* labelM1_;
    QLabel* labelM2_;
    QSpinBox* vStepEdit_;
    QSpinBox* hStepEdit_;
    QToolButton* fileBtn_;
    QSpinBox* fromEdit_;
    QSpinBox* toEdit_;
    QComboBox* fileComboBox_;
    QToolButton* removeFileBtn_;
    QToolButton* trBtn_;
    QWidget* trBox_;
    QPushButton* importBtn_;
    QPushButton* exportBtn_;
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;
    QList<QLabel*> labels_;
    // The captions of the labels and buttons, in English; RetranslateUi
    // shows them in the program's language.
    std::vector<std::pair<QWidget*, const char*>> captions_;
    TAnimPreviewForm* preview_;
};
