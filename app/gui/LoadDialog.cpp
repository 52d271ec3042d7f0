#include "app/gui/LoadDialog.h"
#include "app/core/startup/AppContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "platform/BusyCursor.h"
#include "platform/FormPersist.h"
#include "app/core/data/Globals.h"
#include "platform/Numbers.h"
#include "platform/Repaint.h"
#include "app/gui/PlaceTrees.h"
#include "platform/UiService.h"

namespace {

QString count(std::size_t n) { return QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(n))); }

QString timeText(const QDateTime& t) { return QLocale().toString(t.time(), QStringLiteral("HH:mm:ss")); }

QString durationText(const QDateTime& from, const QDateTime& to) {
  qint64 ms = from.msecsTo(to);
  if (ms < 0) ms = 0;
  return QLocale().toString(QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)), QStringLiteral("HH:mm:ss.zzz"));
}

void letRepaint() { zel::processPendingPaint(true); }

QLineEdit* countEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLabel* stepLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void setColour(QLabel* label, unsigned rgb) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
  label->setPalette(p);
}

}  // namespace

TF_Load::TF_Load(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* readyTree,
                 QTreeWidget* unreadyTree)
    : QDialog(parent), gedcomFile_(gedcomFile), readyTree_(readyTree), unreadyTree_(unreadyTree), context_(context) {
  setObjectName(QStringLiteral("F_Load"));
  setModal(true);

  ElLabel_Step_1 = stepLabel(this, "ElLabel_Step_1");
  setColour(ElLabel_Step_1, Step_Colour_Done);
  ElCheckBox_Only_load_places = new QCheckBox(this);
  ElCheckBox_Only_load_places->setObjectName(QStringLiteral("ElCheckBox_Only_load_places"));
  ElCheckBox_Disable_showing_occurring_individuals = new QCheckBox(this);
  ElCheckBox_Disable_showing_occurring_individuals->setObjectName(
      QStringLiteral("ElCheckBox_Disable_showing_occurring_individuals"));
  ElPopupButton_Start = new QPushButton(this);
  ElPopupButton_Start->setObjectName(QStringLiteral("ElPopupButton_Start"));
  ElPopupButton_Start->setDefault(true);
  ElPopupButton_Start->setAutoDefault(true);
  ElEdit_Start_time = countEdit(this, "ElEdit_Start_time");
  ElLabel_Step_2 = stepLabel(this, "ElLabel_Step_2");
  ElEdit_rows = countEdit(this, "ElEdit_rows");
  ElLabel_Step_3 = stepLabel(this, "ElLabel_Step_3");
  ElEdit_processed_rows = countEdit(this, "ElEdit_processed_rows");
  ElEdit_founded_individuals = countEdit(this, "ElEdit_founded_individuals");
  ElEdit_founded_places = countEdit(this, "ElEdit_founded_places");
  ElLabel_Step_4 = stepLabel(this, "ElLabel_Step_4");
  ElEdit_places_without_coordinates = countEdit(this, "ElEdit_places_without_coordinates");
  ElEdit_places_with_coordinates = countEdit(this, "ElEdit_places_with_coordinates");
  ElEdit_End_Time = countEdit(this, "ElEdit_End_Time");
  ElEdit_Duration = countEdit(this, "ElEdit_Duration");
  ElButton_Close = new QPushButton(this);
  ElButton_Close->setObjectName(QStringLiteral("ElButton_Close"));
  ElButton_Close->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  auto form = [&](std::initializer_list<QLineEdit*> edits) {
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (QLineEdit* e : edits) {
      auto* label = new QLabel(this);
      label->setObjectName(e->objectName() + QStringLiteral("_Label"));
      label->setBuddy(e);
      f->addRow(label, e);
    }
    layout->addLayout(f);
  };
  layout->addWidget(ElLabel_Step_1);
  layout->addWidget(ElCheckBox_Only_load_places);
  layout->addWidget(ElCheckBox_Disable_showing_occurring_individuals);
  layout->addWidget(ElPopupButton_Start);
  form({ElEdit_Start_time});
  layout->addWidget(ElLabel_Step_2);
  form({ElEdit_rows});
  layout->addWidget(ElLabel_Step_3);
  form({ElEdit_processed_rows, ElEdit_founded_individuals, ElEdit_founded_places});
  layout->addWidget(ElLabel_Step_4);
  form({ElEdit_places_without_coordinates, ElEdit_places_with_coordinates, ElEdit_End_Time, ElEdit_Duration});
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ElButton_Close);
  layout->addLayout(buttons);
  resize(242, 499);

  connect(ElPopupButton_Start, &QPushButton::clicked, this, [this] { ElPopupButton_StartClick(); });
  connect(ElButton_Close, &QPushButton::clicked, this, &TF_Load::reject);
  FormCreate();
  Reset_Steps();

  auto* table = new zel::FormPersist("F_Load", "Zelvora", this);
  table->Checked(ElCheckBox_Only_load_places).Checked(ElCheckBox_Disable_showing_occurring_individuals);
  table->attach(this);
}

void TF_Load::FormCreate() {
  setWindowTitle(tr("Load GEDCOM"));
  ElLabel_Step_1->setText(tr("Step 1 - Choose options"));
  ElCheckBox_Only_load_places->setText(tr("Only load places (Step 4)"));
  ElCheckBox_Disable_showing_occurring_individuals->setText(tr("Disable showing of occurring individuals") +
                                                            QStringLiteral("\n") +
                                                            tr("(Use this options with big GEDCOM-files)"));
  ElPopupButton_Start->setText(tr("Start Loading and Processing"));
  ElButton_Close->setText(tr("Close"));
  const std::pair<QLineEdit*, const char*> labels[] = {
      {ElEdit_Start_time, QT_TR_NOOP("Start-time:")},
      {ElEdit_rows, QT_TR_NOOP("Rows in file:")},
      {ElEdit_processed_rows, QT_TR_NOOP("Processed rows:")},
      {ElEdit_founded_individuals, QT_TR_NOOP("Founded individuals:")},
      {ElEdit_founded_places, QT_TR_NOOP("Founded places:")},
      {ElEdit_places_without_coordinates, QT_TR_NOOP("Places without coordinates:")},
      {ElEdit_places_with_coordinates, QT_TR_NOOP("Places with coordinates:")},
      {ElEdit_End_Time, QT_TR_NOOP("End-time:")},
      {ElEdit_Duration, QT_TR_NOOP("Duration:")},
  };
  for (const auto& [edit, text] : labels)
    if (auto* label = findChild<QLabel*>(edit->objectName() + QStringLiteral("_Label"))) label->setText(tr(text));
}

void TF_Load::Step_Pending(QLabel* step, const QString& text) {
  step->setText(text);
  setColour(step, Step_Colour_Pending);
}

void TF_Load::Step_Done(QLabel* step, const QString& suffix) {
  step->setText(step->text() + QStringLiteral(" (") + suffix + QStringLiteral(")"));
  setColour(step, Step_Colour_Done);
}

void TF_Load::Reset_Steps() {
  ElEdit_Start_time->clear();
  Step_Pending(ElLabel_Step_2, tr("Step 2 - Load GEDCOM"));
  Step_Pending(ElLabel_Step_3, tr("Step 3 - Process data"));
  Step_Pending(ElLabel_Step_4, tr("Step 4 - Generate lists"));
  for (QLineEdit* e : {ElEdit_rows, ElEdit_processed_rows, ElEdit_founded_individuals, ElEdit_founded_places,
                       ElEdit_places_without_coordinates, ElEdit_places_with_coordinates, ElEdit_End_Time,
                       ElEdit_Duration})
    e->clear();
}

void TF_Load::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!running_) {
    Reset_Steps();
    ElPopupButton_Start->setFocus();
  }
}

void TF_Load::reject() {
  // The run works inside this dialog: it cannot be closed under it.
  if (running_) return;
  QDialog::reject();
}

void TF_Load::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TF_Load::ElPopupButton_StartClick() {
  if (running_) return;
  running_ = true;
  ElPopupButton_Start->setEnabled(false);
  ElButton_Close->setEnabled(false);
  struct EndRun {
    TF_Load* d;
    ~EndRun() {
      d->running_ = false;
      d->ElPopupButton_Start->setEnabled(true);
      d->ElButton_Close->setEnabled(true);
    }
  } endRun{this};
  try {
    context_.hideIndividuals = ElCheckBox_Disable_showing_occurring_individuals->isChecked();
    zel::BusyCursor busy;
    context_.placePersons.Clear();
    Reset_Steps();
    processed_ = individuals_ = places_ = 0;
    FStart_Time = zel::ui().now();
    ElEdit_Start_time->setText(timeText(FStart_Time));
    letRepaint();
    if (ElCheckBox_Only_load_places->isChecked()) {
      const QString skipped = tr("skipped");
      Step_Done(ElLabel_Step_2, skipped);
      Step_Done(ElLabel_Step_3, skipped);
      letRepaint();
    } else if (Load_GEDCOM_Places(context_, gedcomFile_.toStdString(), this) == 1) {
      return;
    }
    const QDateTime step4 = zel::ui().now();
    Fill_Place_Trees(context_, readyTree_, unreadyTree_, true, ElEdit_places_without_coordinates,
                     ElEdit_places_with_coordinates);
    Step_Done(ElLabel_Step_4, durationText(step4, zel::ui().now()));
    letRepaint();
    FEnd_Time = zel::ui().now();
    ElEdit_End_Time->setText(timeText(FEnd_Time));
    ElEdit_Duration->setText(durationText(FStart_Time, FEnd_Time));
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void TF_Load::Show_Counters(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastShown_ < std::chrono::milliseconds(50)) return;
  lastShown_ = now;
  if (processed_) ElEdit_processed_rows->setText(count(processed_));
  if (individuals_) ElEdit_founded_individuals->setText(count(individuals_));
  if (places_) ElEdit_founded_places->setText(count(places_));
  letRepaint();
}

void TF_Load::Rows_Read(std::size_t rows) {
  ElEdit_rows->setText(count(rows));
  Step_Done(ElLabel_Step_2, durationText(FStart_Time, zel::ui().now()));
  letRepaint();
  step3Start_ = zel::ui().now();
}

void TF_Load::Processed_Rows(std::size_t row) {
  processed_ = row;
  Show_Counters(false);
}

void TF_Load::Founded_Individuals(std::size_t n) {
  individuals_ = n;
  Show_Counters(false);
}

void TF_Load::Founded_Places(std::size_t n) {
  places_ = n;
  Show_Counters(false);
}

void TF_Load::Processing_Done(std::size_t, std::size_t individuals, std::size_t places) {
  ElEdit_processed_rows->setText(ElEdit_rows->text());
  ElEdit_founded_individuals->setText(count(individuals));
  ElEdit_founded_places->setText(count(places));
  letRepaint();
  Step_Done(ElLabel_Step_3, durationText(step3Start_, zel::ui().now()));
  letRepaint();
}

void Show_Load_Dialog(QWidget* parent, AppContext& context, const QString& gedcomFile, QTreeWidget* resultTree, QTreeWidget* readyTree,
                      QTreeWidget* unreadyTree) {
  if (resultTree) {
    resultTree->setUpdatesEnabled(false);
    resultTree->clear();
    resultTree->setUpdatesEnabled(true);
  }
  TF_Load dialog(parent, context, gedcomFile, readyTree, unreadyTree);
  dialog.exec();
}
