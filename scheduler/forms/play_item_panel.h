#pragma once
// What an entry dialog's entry plays: one of three layouts, chosen from the
// entry's name when the dialog opens and kept until it closes.
//   token-list text: the "Token" choice and "Setting", which opens the
//     token editor on the panel's own token list;
//   sequence text: the sequence editor;
//   anything else: "File Name" with its box, a browse and a preview button.
#include <QWidget>
#include <string>

#include "schedule/token_list.h"
#include "scheduler/forms/form_texts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSequenceEditFrame;

class TPlayItemPanel : public QWidget {
    Q_OBJECT
public:
    enum class TLayout { File, Token, Sequence };

    explicit TPlayItemPanel(QWidget* parent = nullptr);

    // Chooses the layout from the name and loads it.
    void Load(const std::string& name);
    // What OK stores into the entry's name. A token list or sequence that
    // was not changed gives back the text it was loaded from.
    std::string Result();
    TLayout Layout() const { return layout_; }
    TTokenList& TokenList() { return tokens_; }
    // The browse dialog's filter, "(*%s)|*%s" of the message extension.
    void SetMessageExtension(const std::string& extension);

    QRadioButton* FileNameRadio;
    QLineEdit* FileNameEdit;
    QPushButton* BrowseButton;
    QPushButton* PreviewButton;
    QRadioButton* TokenRadio;
    QPushButton* SettingButton;
    // Shown while the entry is a token list that does not read whole.
    QLabel* TokenListDamagedLabel;
    TSequenceEditFrame* SequenceFrame;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormTexts texts_{"TPlayItemPanel"};
    // The chooser of a message file; false when none was taken (cancelled,
    // or refused with a box because it does not read whole).
    [[nodiscard]] bool Browse();
    void Preview();
    void OpenTokenEditor();

    TLayout layout_ = TLayout::File;
    TTokenList tokens_;
    std::string loaded_;
    std::string extension_ = ".Z99";
    bool tokensEdited_ = false;
};
