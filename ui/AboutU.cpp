/*
 * Builds a fixed-size About window from hand-placed labels, links and one button, and opens mail
 * and site addresses through links_. The constructor creates the widgets, and each link label
 * calls back into a click handler of the window through a member pointer. The OK button calls
 * close(), so it takes the same closeEvent() route as the title bar's button. Centring is a
 * separate call, which relies on the extents given to setFrameExtents() for as long as the window
 * has no frame.
 */
#include "ui/AboutU.h"

#include "platform/Links.h"
#include "ui/AboutText.h"
#include "ui/CloseQuery.h"
#include "ui/components/Fonts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace vistrel::ui {

namespace {

constexpr int textPixels = 13;

// A label that reports a left click released over it, as a link does.
class LinkLabel : public QLabel
{
public:
    LinkLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : QLabel(text, parent), onClick_(std::move(onClick))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that took the press even if the pointer has left it,
        // so the rect check lets the user drag off the link to cancel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onClick_();
        }
    }

private:
    std::function<void()> onClick_;
};

QFont textFont(bool bold = false)
{
    return namedFont(QStringLiteral("MS Sans Serif"), textPixels, bold);
}

// The window description gives each label its box; a label that is not centred grows to
// fit its text, keeping its left and top, so a wider substitute font never clips it.
QLabel* place(QLabel* label, const char* name, const QRect& geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    label->setObjectName(QLatin1String(name));
    label->setAlignment(align);
    label->setGeometry(geometry);
    // The size hint depends on the font, so a label that is not centred must have its final font
    // before it comes here. A 9x25 box with a hint of 12x16 becomes 12x25.
    if (!(align & Qt::AlignHCenter)) {
        const QSize hint = label->sizeHint();
        label->resize(std::max(geometry.width(), hint.width()),
                      std::max(geometry.height(), hint.height()));
    }
    return label;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, leaving just those listed: a title and
// a close button, with no minimise or maximise to go with the fixed size.
TfmAbout::TfmAbout(platform::Links& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      links_(links)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QString::fromUtf8(about::caption));
    setFont(windowFont());
    setFixedSize(344, 369);
    createPanel();
    createButton();
    FormCreate();
}

void TfmAbout::FormCreate()
{
    WindowHidden = true;
}

void TfmAbout::FormCloseQuery(bool& canClose)
{
    closeOrHide(*this, WindowHidden, canClose);
}

void TfmAbout::closeEvent(QCloseEvent* event)
{
    answerCloseQuery(*this, *event);
}

void TfmAbout::Button1Click()
{
    // Goes through close() rather than hide(), so that closeEvent() gets its say here too.
    close();
}

void TfmAbout::Label3Click()
{
    links_.open(QString::fromUtf8(about::mailScheme) + QString::fromUtf8(about::firstAuthorMail));
}

void TfmAbout::Label4Click()
{
    links_.open(QString::fromUtf8(about::mailScheme) + QString::fromUtf8(about::secondAuthorMail));
}

void TfmAbout::lbURLClick()
{
    links_.open(QString::fromUtf8(about::siteAddress));
}

// Only stores the margins; call it before centreOnPrimaryScreen() for them to count, as nothing is
// moved here.
void TfmAbout::setFrameExtents(QMargins extents)
{
    frameExtents_ = extents;
}

void TfmAbout::centreOnPrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // The whole screen, taskbars included; its origin is added below because a primary screen need
    // not start at 0,0.
    const QRect area = screen->geometry();
    // Until the window manager has framed the window, its frame is the one it said it gives.
    const QSize outer =
        frameGeometry() != geometry() ? frameGeometry().size() : size().grownBy(frameExtents_);
    // On a 1920x1080 screen at 0,0, an unframed 344x369 window with margins of 4 left, right and
    // below and 24 above has an outer size of 352x397, which gives 784,342.
    const QPoint topLeft(area.x() + area.width() / 2 - outer.width() / 2,
                         area.y() + area.height() / 2 - outer.height() / 2);
    move(topLeft);
    // Just shown, the window may not be framed yet, and move() then places the client area
    // there; the native window is told that the point is the frame's.
    if (QWindow* handle = windowHandle()) {
        handle->setFramePosition(topLeft);
    }
}

void TfmAbout::createPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Lowered outer and raised inner bevel: an etched frame.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setGeometry(8, 8, 329, 281);
    // Set before the labels are made: they inherit this font, and place() measures those that are
    // not centred with it.
    panel->setFont(textFont());
    createTitleAndDescription(panel);
    createAuthorsLine(panel);
    createSiteLines(panel);
}

void TfmAbout::createTitleAndDescription(QWidget* panel)
{
    auto* title = place(new QLabel(QString::fromUtf8(about::title), panel), "RxLabel1",
                        QRect(8, 8, 313, 25), Qt::AlignHCenter | Qt::AlignTop);
    // Setting the font after place() does no harm here, as a centred label keeps its given box and
    // is not measured.
    title->setFont(namedFont(QStringLiteral("Arial"), 21, true));

    // tr() looks the text up under this class's name, which must match the context given to
    // QT_TRANSLATE_NOOP, and by the source text itself; a change to either loses the translation.
    auto* text = place(new QLabel(tr(about::description), panel), "Label1", QRect(8, 40, 313, 105),
                       Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
}

// The boxes run left to right with 5 to 7 pixels between them. A label that grows does not push
// its neighbour along, so longer text means moving the boxes after it as well.
void TfmAbout::createAuthorsLine(QWidget* panel)
{
    place(new QLabel(QString::fromUtf8(about::notice), panel), "Label2", QRect(64, 176, 57, 25),
          Qt::AlignHCenter | Qt::AlignTop);
    addLink(panel, "Label3", QRect(128, 176, 27, 16), QString::fromUtf8(about::firstAuthor),
            QString::fromUtf8(about::firstAuthorMail), &TfmAbout::Label3Click);
    place(new QLabel(QString::fromUtf8(about::ampersand), panel), "Label5", QRect(160, 176, 9, 25));
    addLink(panel, "Label4", QRect(176, 176, 73, 25), QString::fromUtf8(about::secondAuthor),
            QString::fromUtf8(about::secondAuthorMail), &TfmAbout::Label4Click);
}

void TfmAbout::createSiteLines(QWidget* panel)
{
    place(new QLabel(QString::fromUtf8(about::visit), panel), "Label6", QRect(48, 208, 25, 17));
    // The label shows the bare host and the tooltip the full address; the click takes its address
    // from lbURLClick(), not from the tooltip.
    addLink(panel, "lbURL", QRect(80, 208, 129, 16), QString::fromUtf8(about::siteHost),
            QString::fromUtf8(about::siteAddress), &TfmAbout::lbURLClick);
    place(new QLabel(QString::fromUtf8(about::forUpdate), panel), "Label7",
          QRect(216, 208, 65, 17));
    place(new QLabel(QString::fromUtf8(about::moreInformation), panel), "Label8",
          QRect(96, 240, 145, 13));
}

QLabel* TfmAbout::addLink(QWidget* panel, const char* name, const QRect& geometry,
                          const QString& text, const QString& hint, void (TfmAbout::*onClick)())
{
    // The lambda holds this, which is sound because the label is a child of the panel and so is
    // destroyed along with the window.
    auto* label = new LinkLabel(
        text, [this, onClick] { (this->*onClick)(); }, panel);
    QFont font = textFont(true);
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
    // Placed last, since the bold font set above widens the text that place() measures.
    return place(label, name, geometry);
}

void TfmAbout::createButton()
{
    auto* button = new QPushButton(QString::fromUtf8(about::ok), this);
    button->setObjectName(QStringLiteral("Button1"));
    button->setFont(textFont());
    button->setGeometry(136, 320, 75, 25);
    // The lambda drops the checked flag that clicked carries, and with this as context the
    // connection ends with the window.
    connect(button, &QPushButton::clicked, this, [this] { Button1Click(); });
}

} // namespace vistrel::ui
