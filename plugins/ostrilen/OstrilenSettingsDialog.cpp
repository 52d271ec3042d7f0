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
constexpr const char* KContext = "TF_Parameters";
}  // namespace

QString OstrilenSettingsDialog::translated(const char* text) const {
  return library_ ? library_->translate(KContext, text) : QString::fromUtf8(text);
}

OstrilenSettingsDialog::OstrilenSettingsDialog(OstrilenLibrary* library, QWidget* owner)
    : QDialog(owner), library_(library) {
  if (library_) library_->followProgramLanguage();
  setObjectName("F_Parameters");
  setModal(true);
  imageListIcons = makeIconStrip();

  labelEditUrlOstrilen = new QLabel(this);
  editUrlOstrilen = new QLineEdit(this);
  editUrlOstrilen->setText(zel::toQString(defaultServiceBaseUrl()));
  labelEditUrlOstrilen->setBuddy(editUrlOstrilen);

  labelEditUserName = new QLabel(this);
  editUserName = new QLineEdit(this);
  labelEditUserName->setBuddy(editUserName);
  labelEditPassword = new QLabel(this);
  editPassword = new QLineEdit(this);
  editPassword->setEchoMode(QLineEdit::Password);
  labelEditPassword->setBuddy(editPassword);

  labelTreeIcons = new QLabel(this);
  treeIcons = new QTreeWidget(this);
  treeIcons->setColumnCount(3);
  treeIcons->setSelectionMode(QAbstractItemView::SingleSelection);
  treeIcons->setRootIsDecorated(false);
  treeIcons->setIconSize(QSize(16, 16));
  labelTreeIcons->setBuddy(treeIcons);

  imageListViewerIcons = new QListWidget(this);
  imageListViewerIcons->setViewMode(QListView::IconMode);
  imageListViewerIcons->setIconSize(QSize(16, 16));
  imageListViewerIcons->setGridSize(QSize(48, 20));
  imageListViewerIcons->setMovement(QListView::Static);
  imageListViewerIcons->setSelectionMode(QAbstractItemView::SingleSelection);
  imageListViewerIcons->setFixedHeight(2 * 20 + 8);
  for (const QImage& icon : imageListIcons)
    imageListViewerIcons->addItem(new QListWidgetItem(QIcon(iconBitmap(icon)), QString()));
  imageListViewerIcons->setCurrentRow(-1);
  imageListViewerIcons->clearSelection();

  buttonClose = new QPushButton(this);
  connect(buttonClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(treeIcons, &QTreeWidget::itemDoubleClicked, this, [this] { treeIconsDblClick(); });

  labelEditUrlOstrilen->setObjectName("ElLabel_ElEdit_URL_Ostrilen");
  editUrlOstrilen->setObjectName("ElEdit_URL_Ostrilen");
  labelEditUserName->setObjectName("ElLabel_ElEdit_UserName");
  editUserName->setObjectName("ElEdit_UserName");
  labelEditPassword->setObjectName("ElLabel_ElEdit_Password");
  editPassword->setObjectName("ElEdit_Password");
  labelTreeIcons->setObjectName("ElLabel_ElXTree_Icons");
  treeIcons->setObjectName("ElXTree_Icons");
  imageListViewerIcons->setObjectName("JvImageListViewer_Icons");
  buttonClose->setObjectName("ElGraphicButton_Close");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labelEditUrlOstrilen);
  layout->addWidget(editUrlOstrilen);
  auto* credentials = new QGridLayout;
  credentials->addWidget(labelEditUserName, 0, 0);
  credentials->addWidget(editUserName, 0, 1);
  credentials->addWidget(labelEditPassword, 1, 0);
  credentials->addWidget(editPassword, 1, 1);
  layout->addLayout(credentials);
  layout->addWidget(labelTreeIcons);
  layout->addWidget(treeIcons, 1);
  layout->addWidget(imageListViewerIcons);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonClose);
  layout->addLayout(buttons);
  resize(480, 420);

  formCreate();
}

void OstrilenSettingsDialog::formCreate() {
  setWindowTitle(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Parameters")));
  labelEditUrlOstrilen->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "URL for GOV webservices:")));
  labelEditUserName->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "User name:")));
  labelEditPassword->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Password:")));
  labelTreeIcons->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Icons for object types:")));
  treeIcons->setHeaderLabels({translated(QT_TRANSLATE_NOOP("TF_Parameters", "Object type")),
                              translated(QT_TRANSLATE_NOOP("TF_Parameters", "Icon")),
                              translated(QT_TRANSLATE_NOOP("TF_Parameters", "Id"))});
  buttonClose->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Close")));
}

void OstrilenSettingsDialog::storeSettings() {
  zel::SettingsStore store(KDeliverable);
  store.writeText(KUrlKey, "Text", zel::fromQString(editUrlOstrilen->text().trimmed()));
  store.commit();
}

void OstrilenSettingsDialog::restoreSettings() {
  zel::SettingsStore store(KDeliverable);
  // An address stored empty keeps the default: the requests need one.
  if (auto url = store.readText(KUrlKey, "Text"); url && !zel::trimmed(*url).empty())
    editUrlOstrilen->setText(zel::toQString(*url));
}

void OstrilenSettingsDialog::storeCredentials() {
  zel::SettingsStore store(KDeliverable);
  std::string user = zel::fromQString(editUserName->text().trimmed());
  if (user.empty()) {
    store.deleteValue(KServiceKey, "UserName");
    store.deleteValue(KServiceKey, "Password");
  } else {
    store.writeText(KServiceKey, "UserName", user);
    if (!editPassword->text().isEmpty())
      zel::writeProtectedText(store, KServiceKey, "Password", zel::fromQString(editPassword->text()));
  }
  store.commit();
  editPassword->clear();
}

void OstrilenSettingsDialog::restoreCredentials() {
  zel::SettingsStore store(KDeliverable);
  editUserName->setText(zel::toQString(store.readText(KServiceKey, "UserName").value_or("")));
  editPassword->clear();
  editPassword->setPlaceholderText(
      store.valueExists(KServiceKey, "Password")
          ? translated(QT_TRANSLATE_NOOP("TF_Parameters", "(stored; leave empty to keep it)"))
          : QString());
}

void OstrilenSettingsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) formShow();
}

void OstrilenSettingsDialog::hideEvent(QHideEvent* e) {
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

void OstrilenSettingsDialog::formShow() {
  try {
    restoreSettings();
    restoreCredentials();
    fillIconTree();
  } catch (const std::exception& ex) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
  }
}

void OstrilenSettingsDialog::fillIconTree() {
  treeIcons->setUpdatesEnabled(false);
  struct Resume {
    QTreeWidget* t;
    ~Resume() { t->setUpdatesEnabled(true); }
  } resume{treeIcons};
  treeIcons->clear();
  if (!library_) return;
  PlaceTables& dm = library_->dm();
  zel::MemTable& t = dm.govObjectTypes;
  loadTable(dm, t);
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
  treeIcons->addTopLevelItems(items);
}

int OstrilenSettingsDialog::selectedIcon() const {
  const auto sel = imageListViewerIcons->selectedItems();
  return sel.isEmpty() ? -1 : imageListViewerIcons->row(sel.first());
}

void OstrilenSettingsDialog::treeIconsDblClick() {
  try {
    QTreeWidgetItem* item = treeIcons->currentItem();
    if (!item || !library_) return;
    int icon = selectedIcon();
    if (icon < 0) {
      zel::ui().message(this, zel::MsgType::Information,
                        translated(QT_TRANSLATE_NOOP("TF_Parameters", "Please select icon first!")));
      return;
    }
    PlaceTables& dm = library_->dm();
    zel::MemTable& t = dm.govObjectTypes;
    auto row =
        t.locate(t.field("typeId"), zel::Value{static_cast<std::int64_t>(item->data(0, Qt::UserRole).toLongLong())});
    if (!row) return;
    t.set(*row, t.field("iconId"), zel::Value{static_cast<std::int64_t>(icon)});
    saveTable(dm, t);
    item->setIcon(1, QIcon(iconBitmap(imageListIcons[static_cast<std::size_t>(icon)])));
  } catch (const std::exception& ex) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
  }
}

}  // namespace Ostrilen
