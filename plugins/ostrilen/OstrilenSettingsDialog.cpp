#include "plugins/ostrilen/OstrilenSettingsDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "plugins/ostrilen/OstrilenTables.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "platform/ProtectedPassword.h"
#include "plugins/ostrilen/OstrilenTableStorage.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace Ostrilen {

namespace {
constexpr const char* kContext = "TF_Parameters";
}  // namespace

QString TF_Parameters::translated(const char* text) const {
  return library_ ? library_->translate(kContext, text) : QString::fromUtf8(text);
}

TF_Parameters::TF_Parameters(OstrilenLibrary* library, QWidget* owner) : QDialog(owner), library_(library) {
  setObjectName("F_Parameters");
  setModal(true);
  ElImageList_Icons = makeIconStrip();

  ElLabel_ElEdit_URL_Ostrilen = new QLabel(this);
  ElEdit_URL_Ostrilen = new QLineEdit(this);
  ElEdit_URL_Ostrilen->setText(zel::toQString(DefaultServiceBaseUrl()));
  ElLabel_ElEdit_URL_Ostrilen->setBuddy(ElEdit_URL_Ostrilen);

  ElLabel_ElEdit_UserName = new QLabel(this);
  ElEdit_UserName = new QLineEdit(this);
  ElLabel_ElEdit_UserName->setBuddy(ElEdit_UserName);
  ElLabel_ElEdit_Password = new QLabel(this);
  ElEdit_Password = new QLineEdit(this);
  ElEdit_Password->setEchoMode(QLineEdit::Password);
  ElLabel_ElEdit_Password->setBuddy(ElEdit_Password);

  ElLabel_ElXTree_Icons = new QLabel(this);
  ElXTree_Icons = new QTreeWidget(this);
  ElXTree_Icons->setColumnCount(3);
  ElXTree_Icons->setSelectionMode(QAbstractItemView::SingleSelection);
  ElXTree_Icons->setRootIsDecorated(false);
  ElXTree_Icons->setIconSize(QSize(16, 16));
  ElLabel_ElXTree_Icons->setBuddy(ElXTree_Icons);

  JvImageListViewer_Icons = new QListWidget(this);
  JvImageListViewer_Icons->setViewMode(QListView::IconMode);
  JvImageListViewer_Icons->setIconSize(QSize(16, 16));
  JvImageListViewer_Icons->setGridSize(QSize(48, 20));
  JvImageListViewer_Icons->setMovement(QListView::Static);
  JvImageListViewer_Icons->setSelectionMode(QAbstractItemView::SingleSelection);
  JvImageListViewer_Icons->setFixedHeight(2 * 20 + 8);
  for (const QImage& icon : ElImageList_Icons)
    JvImageListViewer_Icons->addItem(new QListWidgetItem(QIcon(iconBitmap(icon)), QString()));
  JvImageListViewer_Icons->setCurrentRow(-1);
  JvImageListViewer_Icons->clearSelection();

  ElGraphicButton_Close = new QPushButton(this);
  connect(ElGraphicButton_Close, &QPushButton::clicked, this, &QDialog::accept);
  connect(ElXTree_Icons, &QTreeWidget::itemDoubleClicked, this, [this] { ElXTree_IconsDblClick(); });

  ElLabel_ElEdit_URL_Ostrilen->setObjectName("ElLabel_ElEdit_URL_Ostrilen");
  ElEdit_URL_Ostrilen->setObjectName("ElEdit_URL_Ostrilen");
  ElLabel_ElEdit_UserName->setObjectName("ElLabel_ElEdit_UserName");
  ElEdit_UserName->setObjectName("ElEdit_UserName");
  ElLabel_ElEdit_Password->setObjectName("ElLabel_ElEdit_Password");
  ElEdit_Password->setObjectName("ElEdit_Password");
  ElLabel_ElXTree_Icons->setObjectName("ElLabel_ElXTree_Icons");
  ElXTree_Icons->setObjectName("ElXTree_Icons");
  JvImageListViewer_Icons->setObjectName("JvImageListViewer_Icons");
  ElGraphicButton_Close->setObjectName("ElGraphicButton_Close");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ElLabel_ElEdit_URL_Ostrilen);
  layout->addWidget(ElEdit_URL_Ostrilen);
  auto* credentials = new QGridLayout;
  credentials->addWidget(ElLabel_ElEdit_UserName, 0, 0);
  credentials->addWidget(ElEdit_UserName, 0, 1);
  credentials->addWidget(ElLabel_ElEdit_Password, 1, 0);
  credentials->addWidget(ElEdit_Password, 1, 1);
  layout->addLayout(credentials);
  layout->addWidget(ElLabel_ElXTree_Icons);
  layout->addWidget(ElXTree_Icons, 1);
  layout->addWidget(JvImageListViewer_Icons);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ElGraphicButton_Close);
  layout->addLayout(buttons);
  resize(480, 420);

  FormCreate();
}

void TF_Parameters::FormCreate() {
  setWindowTitle(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Parameters")));
  ElLabel_ElEdit_URL_Ostrilen->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "URL for GOV webservices:")));
  ElLabel_ElEdit_UserName->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "User name:")));
  ElLabel_ElEdit_Password->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Password:")));
  ElLabel_ElXTree_Icons->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Icons for object types:")));
  ElXTree_Icons->setHeaderLabels({translated(QT_TRANSLATE_NOOP("TF_Parameters", "Object type")),
                                  translated(QT_TRANSLATE_NOOP("TF_Parameters", "Icon")),
                                  translated(QT_TRANSLATE_NOOP("TF_Parameters", "Id"))});
  ElGraphicButton_Close->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Close")));
}

void TF_Parameters::storeSettings() {
  zel::SettingsStore store(kDeliverable);
  store.writeText(kUrlKey, "Text", zel::fromQString(ElEdit_URL_Ostrilen->text()));
  store.commit();
}

void TF_Parameters::restoreSettings() {
  zel::SettingsStore store(kDeliverable);
  // An address stored empty keeps the default: the requests need one.
  if (auto url = store.readText(kUrlKey, "Text"); url && !zel::trimmed(*url).empty())
    ElEdit_URL_Ostrilen->setText(zel::toQString(*url));
}

void TF_Parameters::storeCredentials() {
  zel::SettingsStore store(kDeliverable);
  std::string user = zel::fromQString(ElEdit_UserName->text().trimmed());
  if (user.empty()) {
    store.deleteValue(kServiceKey, "UserName");
    store.deleteValue(kServiceKey, "Password");
  } else {
    store.writeText(kServiceKey, "UserName", user);
    if (!ElEdit_Password->text().isEmpty())
      zel::writeProtectedText(store, kServiceKey, "Password", zel::fromQString(ElEdit_Password->text()));
  }
  store.commit();
  ElEdit_Password->clear();
}

void TF_Parameters::restoreCredentials() {
  zel::SettingsStore store(kDeliverable);
  ElEdit_UserName->setText(zel::toQString(store.readText(kServiceKey, "UserName").value_or("")));
  ElEdit_Password->clear();
  ElEdit_Password->setPlaceholderText(
      store.valueExists(kServiceKey, "Password")
          ? translated(QT_TRANSLATE_NOOP("TF_Parameters", "(stored; leave empty to keep it)"))
          : QString());
}

void TF_Parameters::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TF_Parameters::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) {
    try {
      storeSettings();
      storeCredentials();
    } catch (const std::exception& ex) {
      zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
    }
  }
}

void TF_Parameters::FormShow() {
  try {
    restoreSettings();
    restoreCredentials();
    FillIconTree();
  } catch (const std::exception& ex) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
  }
}

void TF_Parameters::FillIconTree() {
  ElXTree_Icons->setUpdatesEnabled(false);
  struct Resume {
    QTreeWidget* t;
    ~Resume() { t->setUpdatesEnabled(true); }
  } resume{ElXTree_Icons};
  ElXTree_Icons->clear();
  if (!library_) return;
  TDM& dm = library_->dm();
  zel::MemTable& t = dm.T_GOV_ObjectTypes;
  LoadTable(dm, t);
  int typeField = t.field("typeId");
  int nameField = t.field("locale_name");
  QList<QTreeWidgetItem*> items;
  for (std::size_t r = 0; r < t.recordCount(); ++r) {
    auto* item = new QTreeWidgetItem;
    std::int64_t typeId = t.asInt(r, typeField);
    item->setText(0, zel::toQString(t.asString(r, nameField)));
    int iconIndex = -1;
    QPixmap icon = library_->objectTypeIcon(static_cast<int>(typeId), iconIndex);
    if (!icon.isNull()) item->setIcon(1, QIcon(icon));
    item->setText(2, QString::number(typeId));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(typeId));
    items << item;
  }
  ElXTree_Icons->addTopLevelItems(items);
}

int TF_Parameters::selectedIcon() const {
  const auto sel = JvImageListViewer_Icons->selectedItems();
  return sel.isEmpty() ? -1 : JvImageListViewer_Icons->row(sel.first());
}

void TF_Parameters::ElXTree_IconsDblClick() {
  try {
    QTreeWidgetItem* item = ElXTree_Icons->currentItem();
    if (!item || !library_) return;
    int icon = selectedIcon();
    if (icon < 0) {
      zel::ui().message(this, zel::MsgType::Information,
                        translated(QT_TRANSLATE_NOOP("TF_Parameters", "Please select icon first!")));
      return;
    }
    TDM& dm = library_->dm();
    zel::MemTable& t = dm.T_GOV_ObjectTypes;
    auto row = t.locate(t.field("typeId"), zel::Value{static_cast<std::int64_t>(item->data(0, Qt::UserRole).toLongLong())});
    if (!row) return;
    t.set(*row, t.field("iconId"), zel::Value{static_cast<std::int64_t>(icon)});
    SaveTable(dm, t);
    item->setIcon(1, QIcon(iconBitmap(ElImageList_Icons[static_cast<std::size_t>(icon)])));
  } catch (const std::exception& ex) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
  }
}

}  // namespace Ostrilen
