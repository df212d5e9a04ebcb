#pragma once
// The sequence editor: a frame inside the entry dialogs that edits a
// sequence (message files and token lists played one after another).
#include <QWidget>
#include <string>

#include "schedule/sequence.h"
#include "scheduler/forms/form_texts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TSequenceEditFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSequenceEditFrame(QWidget* parent = nullptr);

    // Loads a sequence text: one row per item, the name in "Hint". A text
    // that is no sequence, or is damaged, shows as damaged with no items:
    // never the items the frame showed before.
    void SetSequenceText(const std::string& text);
    // The text last set did not read as a sequence.
    bool Damaged() const { return damaged_; }
    // "Hint" becomes the name; the sequence's text.
    std::string GetSequenceText();
    const TSequence& Sequence() const { return sequence_; }
    // True once the operator changed the items or the name.
    bool Modified() const;

    // The row's text: "[T] " and the token list's name, or the file name.
    static QString RowText(const std::string& item);

    QListWidget* ItemList;
    QLineEdit* HintEdit;
    QLabel* DamagedLabel;
    // Shown while an item is a token list that does not read whole.
    QLabel* TokensDamagedLabel;
    QPushButton *AddFileButton, *AddTokenButton, *EditButton, *RemoveButton, *PreviewButton, *PreviewAllButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    TFormTexts texts_{"TSequenceEditFrame"};
    void Refill();
    void AddFile();
    void AddToken();
    void EditItem();
    void RemoveItems();
    void PreviewItem();
    void PreviewAll();
    QString ChooseMessageFile();

    TSequence sequence_;
    std::string loadedName_;
    bool itemsChanged_ = false;
    bool damaged_ = false;
};
