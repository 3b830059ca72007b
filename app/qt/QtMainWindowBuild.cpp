// The main window's controls, built where the design puts them, and the font that fits their captions.

#include "QtMainWindow.h"
#include "QtMainWindowParts.h"

#include "MainUnit.h"
#include "QtCentring.h"
#include "QtPictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace glyphtrace {

namespace {
constexpr int kClientWidth = 1028;
constexpr int kClientHeight = 639;
constexpr int kPanelHeight = 49;
constexpr int kStatusBarHeight = 19;
constexpr QSize kCanvasSize{kClientWidth, kClientHeight - kStatusBarHeight};
constexpr QSize kSmallestSize{320, 240};
constexpr QSize kFieldSize{121, 21};
constexpr int kCaptionAbove = 16; // an analysis field's caption stands this far above it
constexpr int kButtonPadding = 4; // room a caption keeps from either side of its button
constexpr int kControlGap = 4;
constexpr qreal kSmallestPointSize = 7.0;
struct TColumnCaption {
    const char* Caption;
    QPoint Position;
};
// Over the report's columns; each must end before the next begins.
constexpr TColumnCaption kColumnCaptions[] = {{"Function Name", {503, 54}},
                                              {"Align", {656, 55}},
                                              {"SubBench1", {696, 55}},
                                              {"SubBench2", {760, 55}},
                                              {"Bench", {832, 55}}};
constexpr QRect kReportGeometry{503, 73, 377, 480};

constexpr const char* kRunToRun = "Run-to-run spread";
constexpr const char* kAlignment = "Alignment spread";
struct TAnalysisField {
    const char* Caption;
    const char* Name;
    TEditState TMainForm::*State;
    QPoint Position;
    const char* Analysis;    // the two analyses' fields have the same captions: a screen reader says which
    const char* Description; // the tool tip, and what a screen reader says of it
    bool ShowsEnd = false;   // holds a candidate's name
};
const TAnalysisField kAnalysisFields[] = {
    {"Benchmark 1",
     "SpreadBench1Edit",
     &TMainForm::SpreadBench1Edit,
     {889, 71},
     kRunToRun,
     "Bench score of the first of the two rows of one copy that differ most"},
    {"Benchmark 2",
     "SpreadBench2Edit",
     &TMainForm::SpreadBench2Edit,
     {889, 111},
     kRunToRun,
     "Bench score of the second of the two rows of one copy that differ most"},
    {"Function Name",
     "FunctionNameEdit",
     &TMainForm::FunctionNameEdit,
     {889, 151},
     kRunToRun,
     "The copy whose two rows differ most from run to run",
     true},
    {"Max Spread [%]",
     "MaxSpreadBenchPercentageEdit",
     &TMainForm::MaxSpreadBenchPercentageEdit,
     {889, 191},
     kRunToRun,
     "How much the two rows of that copy differ, in percent; green, yellow or red grades it"},
    {"Benchmark 1",
     "AlignSpreadBench1Edit",
     &TMainForm::AlignSpreadBench1Edit,
     {888, 247},
     kAlignment,
     "Bench score of the first of the two copies of one candidate that differ most"},
    {"Benchmark 2",
     "AlignSpreadBench2Edit",
     &TMainForm::AlignSpreadBench2Edit,
     {888, 287},
     kAlignment,
     "Bench score of the second of the two copies of one candidate that differ most"},
    {"Alignment Max Spread",
     "AlignMaxSpreadBenchPercentageEdit",
     &TMainForm::AlignMaxSpreadBenchPercentageEdit,
     {889, 327},
     kAlignment,
     "How much the two copies of one candidate that differ most differ, in percent"},
    {"Function Name 1",
     "AlignFunctionName1Edit",
     &TMainForm::AlignFunctionName1Edit,
     {889, 367},
     kAlignment,
     "The first of the two copies of one candidate that differ most",
     true},
    {"Function Name 2",
     "AlignFunctionName2Edit",
     &TMainForm::AlignFunctionName2Edit,
     {889, 407},
     kAlignment,
     "The second of the two copies of one candidate that differ most",
     true},
};
constexpr const char* kAlignCheckDescription =
    "Green and empty when every candidate's four copies lie at four alignments; red, with the name of the first "
    "candidate whose copies share one, when not";
constexpr const char* kReportDescription =
    "One row per result: the copy's name, its alignment, then SubBench1, SubBench2 and Bench or the verdict";

// The platform's own caption of a standard close button, mnemonic included.
QString PlatformCloseCaption() {
    const QDialogButtonBox box(QDialogButtonBox::Close);
    return box.button(QDialogButtonBox::Close)->text();
}
} // namespace

QtMainWindow::QtMainWindow() {
    setWindowIcon(ProgramIcon());
    BuildCanvas();
    BuildSpeedButtons();
    BuildCommandButtons();
    BuildSelectionControls();
    BuildReportControls();
    BuildAnalysisFields();
    BuildStatusBar();
    ConnectCommands();
    BindKeys();
    OrderTabStops();
    setMinimumSize(kSmallestSize);
    resize(kClientWidth, kClientHeight);
    FitOnScreen(this, {kClientWidth, kClientHeight});
}

// Everything but the status line scrolls, in a window smaller than designed; the status line stays in sight.
void QtMainWindow::BuildCanvas() {
    windowScroll_ = new QScrollArea(this);
    windowScroll_->setObjectName("WindowScroll");
    windowScroll_->setFrameShape(QFrame::NoFrame);
    windowScroll_->setFocusPolicy(Qt::NoFocus); // the controls are the stops
    windowScroll_->setWidgetResizable(true);
    windowScroll_->setGeometry(0, 0, kClientWidth, kClientHeight - kStatusBarHeight);
    canvas_ = new QWidget;
    canvas_->setObjectName("WindowCanvas");
    canvas_->setMinimumSize(kCanvasSize);
    canvas_->resize(kCanvasSize);
    canvas_->installEventFilter(this);
    windowScroll_->setWidget(canvas_);
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    windowScroll_->setGeometry(0, 0, width(), height() - kStatusBarHeight);
    statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    FitOnceTheFrameIsKnown();
}

void QtMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] { FitOnceTheFrameIsKnown(); }); // a platform may know it by then
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOnceTheFrameIsKnown();
}

// The desktop puts its frame round the window once it is shown, and moves the window for it.
void QtMainWindow::FitOnceTheFrameIsKnown() {
    if (fittedToFrame_ || !isVisible() || frameGeometry() == geometry())
        return;
    fittedToFrame_ = true; // where the user puts it later, it stays
    if (!FitsOnScreen(this))
        FitOnScreen(this, {kClientWidth, kClientHeight});
}

void QtMainWindow::GiveTheRoomToTheReport() {
    const QSize room = (canvas_->size() - kCanvasSize).expandedTo({0, 0});
    const QPoint change(room.width() - reportRoom_.width(), room.height() - reportRoom_.height());
    if (change.isNull())
        return;
    // Whatever stands right of the report or below it keeps its distance from the window's edge.
    for (QWidget* control : canvas_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != report_)
            control->move(control->pos() + QPoint(control->x() > kReportGeometry.right() ? change.x() : 0,
                                                  control->y() > kReportGeometry.bottom() ? change.y() : 0));
    report_->resize(kReportGeometry.size() + room);
    panel_->resize(canvas_->width(), kPanelHeight);
    reportRoom_ = room;
}

void QtMainWindow::OrderTabStops() {
    // The list's scroll area shows no focus: its items are the stops.
    selectionScroll_->setFocusPolicy(Qt::NoFocus);
    tabStopsBeforeList_ = {saveAsSpeedButton_, printSpeedButton_,        aboutSpeedButton_,
                           exportSpeedButton_, chartSpeedButton_,        validateButton_,
                           benchmarkButton_,   showErrorDialogCheckBox_, findChild<QLineEdit*>("AlignCheckEdit"),
                           alignCheckButton_};
    // The list's items go here once there are any (SyncSelectionItems); the report is no stop.
    tabStopsAfterList_ = {clearButton_, cleanButton_, validateAllButton_, benchmarkAllButton_};
    for (const auto& field : kAnalysisFields)
        tabStopsAfterList_.push_back(findChild<QLineEdit*>(field.Name));
    tabStopsAfterList_.push_back(benchTestButton_);
    tabStopsAfterList_.push_back(closeBitBtn_);
    ChainTabStops();
}

void QtMainWindow::ChainTabStops() {
    std::vector<QWidget*> chain = tabStopsBeforeList_;
    chain.insert(chain.end(), selectionItems_.begin(), selectionItems_.end());
    chain.insert(chain.end(), tabStopsAfterList_.begin(), tabStopsAfterList_.end());
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    // Tool buttons take no keyboard focus by default on some styles; here every control is a stop.
    for (QWidget* stop : chain)
        stop->setFocusPolicy(Qt::StrongFocus);
}

QPushButton* QtMainWindow::CommandButton(const char* name, const QRect& geometry) {
    auto* button = new QPushButton(canvas_);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

void QtMainWindow::BuildCommandButtons() {
    validateButton_ = CommandButton("ValidateButton", {32, 88, 97, 33});
    benchmarkButton_ = CommandButton("BenchmarkButton", {32, 136, 97, 33});
    alignCheckButton_ = CommandButton("AlignCheckButton", {40, 268, 75, 25});
    validateAllButton_ = CommandButton("ValidateAllButton", {616, 559, 105, 49});
    benchmarkAllButton_ = CommandButton("BenchmarkAllButton", {752, 559, 121, 49});
    benchTestButton_ = CommandButton("BenchTestButton", {911, 447, 75, 25});
    buttons_ = {
        {validateButton_, &TMainForm::ValidateButton},         {benchmarkButton_, &TMainForm::BenchmarkButton},
        {alignCheckButton_, &TMainForm::AlignCheckButton},     {validateAllButton_, &TMainForm::ValidateAllButton},
        {benchmarkAllButton_, &TMainForm::BenchmarkAllButton}, {benchTestButton_, &TMainForm::BenchTestButton}};

    clearButton_ = CommandButton("ClearButton", {512, 559, 75, 25});
    clearButton_->setText("Clear");
    cleanButton_ = CommandButton("CleanButton", {512, 591, 75, 25});
    cleanButton_->setText("Clean");
    closeBitBtn_ = CommandButton("CloseBitBtn", {928, 583, 75, 25});
    closeBitBtn_->setText(PlatformCloseCaption());
    closeBitBtn_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
}

void QtMainWindow::BuildSpeedButtons() {
    panel_ = new QFrame(canvas_);
    auto* panel = panel_;
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, kClientWidth, kPanelHeight);
    const auto speedButton = [panel](const char* name, const QIcon& picture, const QString& hint, int left) {
        auto* button = new QToolButton(panel);
        button->setObjectName(name);
        button->setIcon(picture);
        button->setToolTip(hint);
        button->setAccessibleName(hint); // a picture is all the button shows
        button->setAutoRaise(true);
        button->setGeometry(left, 16, 23, 22);
        return button;
    };
    saveAsSpeedButton_ = speedButton("SaveAsSpeedButton", SpeedButtonPicture("document-save", ":/pictures/SaveAs.xpm"),
                                     "Save Results", 24);
    printSpeedButton_ = speedButton("PrintSpeedButton", SpeedButtonPicture("document-print", ":/pictures/Print.xpm"),
                                    "Print Results", 56);
    aboutSpeedButton_ =
        speedButton("AboutSpeedButton", SpeedButtonPicture("help-about", ":/pictures/About.xpm"), {}, 88);
    aboutSpeedButton_->setAccessibleName("About"); // it has no hint, but a screen reader still names it
    exportSpeedButton_ = speedButton(
        "ExportSpeedButton", SpeedButtonPicture("document-export", ":/pictures/Export.xpm"), "Export Results", 120);
    chartSpeedButton_ =
        speedButton("ChartSpeedButton", SpeedButtonPicture("office-chart-bar", ":/pictures/Chart.xpm"), "Chart", 152);
}

void QtMainWindow::BuildSelectionControls() {
    selectionGroup_ = new QGroupBox(canvas_);
    selectionGroup_->setObjectName("FunctionSelectionRadioGroup");
    selectionGroup_->setGeometry(160, 64, 337, 553);
    auto* groupLayout = new QVBoxLayout(selectionGroup_);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    // 124 items do not fit the designed size: they scroll inside it.
    selectionScroll_ = new QScrollArea(selectionGroup_);
    selectionScroll_->setFrameShape(QFrame::NoFrame);
    selectionScroll_->setWidgetResizable(true);
    selectionScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    selectionScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // names fit; tool tips hold them whole
    groupLayout->addWidget(selectionScroll_);
    selectionButtons_ = new QButtonGroup(this);

    showErrorDialogCheckBox_ = new QCheckBox(canvas_);
    showErrorDialogCheckBox_->setObjectName("ShowErrorDialogCheckBox");
    showErrorDialogCheckBox_->setGeometry(24, 192, 97, 17);
}

void QtMainWindow::BuildReportControls() {
    report_ = new QTextEdit(canvas_);
    report_->setObjectName("ReportRichEdit");
    report_->setGeometry(kReportGeometry);
    report_->setReadOnly(true);
    report_->setAcceptRichText(false);
    report_->setLineWrapMode(QTextEdit::NoWrap);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    ShowColours(report_, palette().color(QPalette::ToolTipBase));
    Describe(report_, "Report", kReportDescription);

    for (const auto& caption : kColumnCaptions)
        (new QLabel(caption.Caption, canvas_))->move(caption.Position);
}

void QtMainWindow::Describe(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
    control->setToolTip(description);
}

QStringList QtMainWindow::ColumnCaptions() {
    QStringList captions;
    for (const auto& caption : kColumnCaptions)
        captions.append(caption.Caption);
    return captions;
}

QLineEdit* QtMainWindow::Edit(TEditState TMainForm::*state, const char* name, const QRect& geometry, bool showsEnd) {
    auto* edit = new QLineEdit(canvas_);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    ShowColours(edit, palette().color(QPalette::ToolTipBase));
    // What the user types is the field's text, as if a command had written it.
    connect(edit, &QLineEdit::textEdited, this,
            [this, state](const QString& text) { (form_->*state).Text = text.toLatin1().toStdString(); });
    edits_.push_back({edit, state, showsEnd});
    return edit;
}

void QtMainWindow::BuildAnalysisFields() {
    for (const auto& field : kAnalysisFields) {
        QLineEdit* edit = Edit(field.State, field.Name, {field.Position, kFieldSize}, field.ShowsEnd);
        Describe(edit, QString(field.Analysis) + ": " + field.Caption, field.Description);
        auto* caption = new QLabel(field.Caption, canvas_);
        caption->move(field.Position - QPoint(0, kCaptionAbove));
        caption->setBuddy(edit);
    }
    Describe(Edit(&TMainForm::AlignCheckEdit, "AlignCheckEdit", {8, 233, 146, 21}), "Align Check result",
             kAlignCheckDescription);
    Edit(&TMainForm::ResultEdit, "ResultEdit", {{33, 488}, kFieldSize})->hide();
}

void QtMainWindow::BuildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    statusBar_->setSizeGripEnabled(true); // the window may be made larger or smaller than designed
    runningCommand_ = new QLabel(statusBar_);
    runningCommand_->setObjectName("RunningCommand");
    runningCommand_->hide();
    statusBar_->addPermanentWidget(runningCommand_);
    progress_ = new QProgressBar(statusBar_);
    progress_->setFixedSize(200, kStatusBarHeight - 4);
    progress_->setFormat("%v / %m");
    progress_->hide();
    statusBar_->addPermanentWidget(progress_);
}

bool QtMainWindow::CaptionsFit(const QFontMetrics& metrics) const {
    if (metrics.height() > kCaptionAbove)
        return false;
    for (const QPushButton* button : canvas_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + kButtonPadding;
        const int caption = metrics.horizontalAdvance(QString(button->text()).remove('&'));
        if (icon + caption + 2 * kButtonPadding > button->width())
            return false;
    }
    const auto columns = std::size(kColumnCaptions);
    for (std::size_t i = 0; i < columns; ++i) {
        const int end = i + 1 < columns ? kColumnCaptions[i + 1].Position.x() : kReportGeometry.right();
        if (kColumnCaptions[i].Position.x() + metrics.horizontalAdvance(kColumnCaptions[i].Caption) >= end)
            return false;
    }
    for (const auto& field : kAnalysisFields)
        if (field.Position.x() + metrics.horizontalAdvance(field.Caption) > kClientWidth)
            return false;
    return true;
}

void QtMainWindow::FitFont() {
    QFont fitted = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (qreal size = fitted.pointSizeF(); size > kSmallestPointSize; size -= 0.5) {
        if (CaptionsFit(QFontMetrics(fitted)))
            break;
        fitted.setPointSizeF(size - 0.5);
    }
    setFont(fitted);
    QFont serif = fitted;
    serif.setFamilies({QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    validateAllButton_->setFont(serif);
    for (QLabel* label : canvas_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
}

// The designed caption is one long word, wider than the designed box in any
// readable face here: it breaks before a capital letter, and the box takes
// the room beside it, up to the selection group.
void QtMainWindow::FitCheckBoxCaption() {
    QCheckBox* box = showErrorDialogCheckBox_;
    const QString caption = QString::fromStdString(form_->ShowErrorDialogCheckBox.Caption);
    box->setText(caption);
    box->setAccessibleName(caption); // without the break the box may get below
    const QFontMetrics metrics = box->fontMetrics();
    const int room = selectionGroup_->x() - kControlGap - box->x();
    const int indicator = box->sizeHint().width() - metrics.horizontalAdvance(caption);
    if (box->sizeHint().width() > room)
        for (qsizetype at = caption.size() - 1; at > 0; --at)
            if (caption[at].isUpper() && indicator + metrics.horizontalAdvance(caption.left(at)) <= room) {
                box->setText(caption.left(at) + '\n' + caption.mid(at));
                break;
            }
    const QSize needed = box->sizeHint();
    box->resize(std::max(box->width(), std::min(needed.width(), room)), std::max(box->height(), needed.height()));
}

} // namespace glyphtrace
