#pragma once

#include <QMargins>
#include <QWidget>

class QLabel;

namespace vistrel::platform {
class Links;
}

namespace vistrel::ui {

// The About window: program name, description and three links. Stores nothing.
class TfmAbout : public QWidget
{
    Q_OBJECT

public:
    // links opens the mail and web addresses; it must outlive the window.
    explicit TfmAbout(platform::Links& links, QWidget* parent = nullptr);

    // True while the window counts as hidden: the next toggle shows it and a close is allowed.
    bool WindowHidden = true;

    void FormCreate();
    // Allows the close only when the window already counts as hidden; otherwise hides it.
    void FormCloseQuery(bool& canClose);
    void Button1Click();
    void Label3Click();
    void Label4Click();
    void lbURLClick();

    // Frame centred on the primary screen, halves truncated as the toggle asks.
    void centreOnPrimaryScreen();
    // The frame the window manager gives the window, for centring it before it is framed.
    void setFrameExtents(QMargins extents);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createPanel();
    void createTitleAndDescription(QWidget* panel);
    void createAuthorsLine(QWidget* panel);
    void createSiteLines(QWidget* panel);
    void createButton();
    QLabel* addLink(QWidget* panel, const char* name, const QRect& geometry, const QString& text,
                    const QString& hint, void (TfmAbout::*onClick)());

    platform::Links& links_;
    QMargins frameExtents_;
};

} // namespace vistrel::ui
