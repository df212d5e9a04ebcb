#pragma once
// "Token Editor": lays tokens (date, time and temperature fields, texts and
// pictures) out on a picture of the sign face and edits a token list. The
// face is the scheduler's display size, shown at twice its size; the mouse
// selects, moves and (by the grip at the bottom-right corner) resizes the
// tokens. "Apply" hands a copy of the edited list to the caller.
#include <QDialog>
#include <QImage>
#include <QPoint>

#include "schedule/token_list.h"
#include "scheduler/forms/form_texts.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QWidget;
class TTokenView;

class TTokenEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTokenEditForm(QWidget* parent = nullptr);
    ~TTokenEditForm() override;

    // Edits a copy of the list, laid out anew for the display size; the list
    // changes only by "Apply".
    void Execute(TTokenList& list);

    TTokenList& WorkingList() { return working_; }
    TToken* Selection() const { return selected_; }
    // Selects a token of the working list (or none) and loads the panel.
    void Select(TToken* token);
    // Renders the face now; the picture in sign pixels.
    void DrawView();
    const QImage& ViewBitmap() const { return view_; }
    // One tick of the 200 ms timer: the panel follows the selection, and
    // the face is redrawn (live clocks and animations).
    void TimerTick();

    // The mouse over the face, in sign pixels.
    enum class TViewCursor { Normal, Move, Resize };
    void ViewMouseMove(QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void ViewMousePress(QPoint point, Qt::MouseButton button, QPoint globalPos);
    void ViewMouseRelease();
    TViewCursor ViewCursor() const { return cursor_; }

    QWidget* View;
    QPushButton *TextButton, *ImageButton, *DateButton, *TimeButton, *TempButton;
    QLabel* FormatLabel;
    QComboBox *TimeFormatBox, *DateFormatBox, *TempFormatBox;
    QLabel* TextLabel;
    QPlainTextEdit* TextEdit;
    QWidget* AlignmentBox;
    QRadioButton *AlignLeft, *AlignCenter, *AlignRight;
    QPushButton* FontButton;
    QSpinBox* DelayEdit;
    QLineEdit* HintEdit;
    QPushButton *ApplyButton, *CancelButton;
    QMenu* PopupMenu;
    QAction *ActionOriginalSize, *ActionFullFrame, *ActionHalfFrame, *ActionCenter, *ActionCenterH, *ActionCenterV;
    QAction *ActionMoveLeft, *ActionMoveRight, *ActionMoveTop, *ActionMoveBottom;
    QAction *ActionMoveTopLeft, *ActionMoveTopRight, *ActionMoveBottomLeft, *ActionMoveBottomRight;
    QAction *ActionRemove, *ActionPushBack, *ActionBringFront;
    QTimer* Timer;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TFormTexts texts_{"TTokenEditForm"};
    void Redraw();
    void UpdatePanel();
    void AddToken(std::unique_ptr<TToken> token);
    void AddDateTimeToken(QComboBox* formats);
    void AddImageToken();
    void ChooseFormat(QComboBox* formats);
    void TextReleased();
    void SetAlignment(uint8_t alignment);
    void ChangeFont();
    void Apply();
    void Rescale();
    int SelectedIndex() const;
    // Applies a change to the selected token (nothing without one), then
    // redraws.
    template <typename F>
    void WithSelection(F change);
    TViewCursor CursorAt(QPoint point) const;

    TTokenList working_;
    TTokenList* caller_ = nullptr;
    TToken* selected_ = nullptr;
    bool dragging_ = false;
    QPoint last_;
    TViewCursor cursor_ = TViewCursor::Normal;
    QImage view_;
    TTokenView* view_widget_ = nullptr;
};

// The token editor the scheduler made at start-up; the dialogs open it.
// Without one set, the first call makes one (kept for the process).
void SetSharedTokenEditor(TTokenEditForm* editor);
TTokenEditForm& SharedTokenEditor();
