/*
 * Edits the GOV plugin's settings: the service address, the user name and password, and the icon
 * chosen for each cached object type. The constructor builds and labels the controls. Each show
 * started by the program reads the stored address, user name and type table into them, and each
 * such hide writes the address and credentials back, so opening and closing the dialog loads and
 * saves. Double-clicking a type row writes the icon picked in the icon strip into that type's
 * iconId and saves the type table. Errors in these steps are shown as error messages instead of
 * being passed to the caller.
 */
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
#include "platform/ScopeExit.h"
#include "plugins/ostrilen/OstrilenTableStorage.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace Ostrilen {

namespace {
constexpr const char* Context = "TF_Parameters";
}  // namespace

// Uses the library's translation when there is a library, else the given translation, else the
// untranslated source text read as UTF-8.
QString OstrilenSettingsDialog::translated(const char* text) const {
  if (library_) return library_->translate(Context, text);
  return translation_ ? translation_->text(Context, text) : QString::fromUtf8(text);
}

OstrilenSettingsDialog::OstrilenSettingsDialog(OstrilenLibrary* library, QWidget* owner,
                                               const zel::Translation* translation)
    : QDialog(owner), library_(library), translation_(translation) {
  // The language is set before setTexts asks for translations, so the labels appear in the
  // program's language.
  if (library_) library_->followProgramLanguage();
  setObjectName("F_Parameters");
  setModal(true);
  // icons_ must be filled before buildControls, which adds one list item per icon in the same
  // order; a row of the icon list is therefore an index into icons_.
  icons_ = makeIconStrip();
  buildControls();
  setTexts();
}

void OstrilenSettingsDialog::buildControls() {
  urlLabel_ = new QLabel(this);
  urlEdit_ = new QLineEdit(this);
  // This default stays when restoreSettings finds no usable stored address.
  urlEdit_->setText(zel::toQString(defaultServiceBaseUrl()));
  urlLabel_->setBuddy(urlEdit_);

  userNameLabel_ = new QLabel(this);
  userNameEdit_ = new QLineEdit(this);
  userNameLabel_->setBuddy(userNameEdit_);
  passwordLabel_ = new QLabel(this);
  passwordEdit_ = new QLineEdit(this);
  passwordEdit_->setEchoMode(QLineEdit::Password);
  passwordLabel_->setBuddy(passwordEdit_);

  iconTreeLabel_ = new QLabel(this);
  iconTree_ = new QTreeWidget(this);
  iconTree_->setColumnCount(3);
  iconTree_->setSelectionMode(QAbstractItemView::SingleSelection);
  iconTree_->setRootIsDecorated(false);
  iconTree_->setIconSize(QSize(16, 16));
  iconTreeLabel_->setBuddy(iconTree_);

  iconChoiceList_ = new QListWidget(this);
  iconChoiceList_->setViewMode(QListView::IconMode);
  iconChoiceList_->setIconSize(QSize(16, 16));
  iconChoiceList_->setGridSize(QSize(48, 20));
  iconChoiceList_->setMovement(QListView::Static);
  iconChoiceList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The height fits two grid rows of 20 pixels plus 8 pixels.
  iconChoiceList_->setFixedHeight(2 * 20 + 8);
  for (const QImage& icon : icons_) iconChoiceList_->addItem(new QListWidgetItem(QIcon(iconBitmap(icon)), QString()));
  // Nothing is selected at the start, so pickedIcon returns -1 until the user chooses an icon.
  iconChoiceList_->setCurrentRow(-1);
  iconChoiceList_->clearSelection();

  closeButton_ = new QPushButton(this);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
  // A double-click on a type row assigns the icon currently picked in the list below.
  connect(iconTree_, &QTreeWidget::itemDoubleClicked, this, [this] { assignPickedIcon(); });

  urlLabel_->setObjectName("ElLabel_ElEdit_URL_Ostrilen");
  urlEdit_->setObjectName("ElEdit_URL_Ostrilen");
  userNameLabel_->setObjectName("ElLabel_ElEdit_UserName");
  userNameEdit_->setObjectName("ElEdit_UserName");
  passwordLabel_->setObjectName("ElLabel_ElEdit_Password");
  passwordEdit_->setObjectName("ElEdit_Password");
  iconTreeLabel_->setObjectName("ElLabel_ElXTree_Icons");
  iconTree_->setObjectName("ElXTree_Icons");
  iconChoiceList_->setObjectName("JvImageListViewer_Icons");
  closeButton_->setObjectName("ElGraphicButton_Close");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(urlLabel_);
  layout->addWidget(urlEdit_);
  auto* credentials = new QGridLayout;
  credentials->addWidget(userNameLabel_, 0, 0);
  credentials->addWidget(userNameEdit_, 0, 1);
  credentials->addWidget(passwordLabel_, 1, 0);
  credentials->addWidget(passwordEdit_, 1, 1);
  layout->addLayout(credentials);
  layout->addWidget(iconTreeLabel_);
  layout->addWidget(iconTree_, 1);
  layout->addWidget(iconChoiceList_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  resize(480, 420);
}

void OstrilenSettingsDialog::setTexts() {
  setWindowTitle(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Parameters")));
  urlLabel_->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "URL for GOV webservices:")));
  userNameLabel_->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "User name:")));
  passwordLabel_->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Password:")));
  iconTreeLabel_->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Icons for object types:")));
  iconTree_->setHeaderLabels({translated(QT_TRANSLATE_NOOP("TF_Parameters", "Object type")),
                              translated(QT_TRANSLATE_NOOP("TF_Parameters", "Icon")),
                              translated(QT_TRANSLATE_NOOP("TF_Parameters", "Id"))});
  closeButton_->setText(translated(QT_TRANSLATE_NOOP("TF_Parameters", "Close")));
}

void OstrilenSettingsDialog::storeSettings() {
  zel::SettingsStore store(SettingsDeliverable);
  // The address is stored trimmed, even when empty; restoreSettings then keeps the default instead
  // of an empty address.
  store.writeText(UrlKey, "Text", zel::fromQString(urlEdit_->text().trimmed()));
  store.commit();
}

void OstrilenSettingsDialog::restoreSettings() {
  zel::SettingsStore store(SettingsDeliverable);
  // An address stored empty keeps the default: the requests need one. So does the unencrypted
  // address that earlier versions stored as their default: the service answers on HTTPS.
  if (auto url = store.readText(UrlKey, "Text");
      url && !zel::trimmed(*url).empty() && zel::trimmed(*url) != EarlierDefaultServiceBaseUrl)
    urlEdit_->setText(zel::toQString(*url));
}

void OstrilenSettingsDialog::storeCredentials() {
  zel::SettingsStore store(SettingsDeliverable);
  std::string user = zel::fromQString(userNameEdit_->text().trimmed());
  // An empty user name removes both the user name and the password. A user name with an empty
  // password field keeps the stored password as it is.
  if (user.empty()) {
    store.deleteValue(ServiceKey, "UserName");
    store.deleteValue(ServiceKey, "Password");
  } else {
    store.writeText(ServiceKey, "UserName", user);
    if (!passwordEdit_->text().isEmpty())
      zel::writeProtectedText(store, ServiceKey, "Password", zel::fromQString(passwordEdit_->text()));
  }
  store.commit();
  // The field is cleared after storing, so the typed password does not stay in the widget.
  passwordEdit_->clear();
}

void OstrilenSettingsDialog::restoreCredentials() {
  zel::SettingsStore store(SettingsDeliverable);
  userNameEdit_->setText(zel::toQString(store.readText(ServiceKey, "UserName").value_or("")));
  passwordEdit_->clear();
  // The placeholder shows that a password is stored, because the field itself never shows the
  // stored one.
  passwordEdit_->setPlaceholderText(
      store.valueExists(ServiceKey, "Password")
          ? translated(QT_TRANSLATE_NOOP("TF_Parameters", "(stored; leave empty to keep it)"))
          : QString());
}

void OstrilenSettingsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Only a show by the program reloads the stored values, so edits in progress are not
  // overwritten.
  if (!e->spontaneous()) showStoredSettings();
}

void OstrilenSettingsDialog::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // In the same way, only a hide by the program stores the values, for example closing with Close;
  // minimizing stores nothing.
  if (!e->spontaneous()) {
    try {
      storeSettings();
      storeCredentials();
    } catch (const std::exception& ex) {
      zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
    }
  }
}

void OstrilenSettingsDialog::showStoredSettings() {
  try {
    restoreSettings();
    restoreCredentials();
    fillIconTree();
  } catch (const std::exception& ex) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
  }
}

void OstrilenSettingsDialog::fillIconTree() {
  iconTree_->setUpdatesEnabled(false);
  // Updates are enabled again on every exit, including the early return without a library and an
  // exception thrown by loadTable.
  const zel::ScopeExit resume([this] { iconTree_->setUpdatesEnabled(true); });
  iconTree_->clear();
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
    // A null pixmap leaves the Icon column of that row empty.
    if (!icon.isNull()) item->setIcon(1, QIcon(icon));
    item->setText(2, QString::number(typeId));
    // The type number is kept as item data in the first column, so assignPickedIcon can find the
    // table row without parsing the text of column 2.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(typeId));
    items << item;
  }
  iconTree_->addTopLevelItems(items);
}

int OstrilenSettingsDialog::pickedIcon() const {
  const auto sel = iconChoiceList_->selectedItems();
  // Because the items were added in the order of icons_, the selected row number is the icon's
  // index; with no selection the result is -1.
  return sel.isEmpty() ? -1 : iconChoiceList_->row(sel.first());
}

void OstrilenSettingsDialog::assignPickedIcon() {
  try {
    QTreeWidgetItem* item = iconTree_->currentItem();
    if (!item || !library_) return;
    int icon = pickedIcon();
    // Without a picked icon the user is asked to pick one first, and nothing changes.
    if (icon < 0) {
      zel::ui().message(this, zel::MsgType::Information,
                        translated(QT_TRANSLATE_NOOP("TF_Parameters", "Please select icon first!")));
      return;
    }
    PlaceTables& dm = library_->dm();
    zel::MemTable& t = dm.govObjectTypes;
    auto row =
        t.locate(t.field("typeId"), zel::Value{static_cast<std::int64_t>(item->data(0, Qt::UserRole).toLongLong())});
    // A type whose row is no longer in the table is left as it is.
    if (!row) return;
    t.set(*row, t.field("iconId"), zel::Value{static_cast<std::int64_t>(icon)});
    // The table is saved before the tree's icon changes. If saving throws, the old icon stays
    // shown and the error is reported.
    saveTable(dm, t);
    item->setIcon(1, QIcon(iconBitmap(icons_[static_cast<std::size_t>(icon)])));
  } catch (const std::exception& ex) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(ex.what()));
  }
}

}  // namespace Ostrilen
