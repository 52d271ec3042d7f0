/*
 * Keeps the plug-in's settings window values as a list of named controls with their design-time
 * values, and moves them between that list and the settings store. Stored_Controls() fixes the
 * order, and the constructor builds values_ in the same order, so index i in values_ belongs to
 * control i. Restore_Controls() overwrites what the store holds, Store_Controls() writes every
 * value back and commits, and ShowModal() runs the two in that order.
 */
#include "F_ParametersU.h"

#include "DM_U.h"
#include "RoutinenU.h"

namespace Tarnavel {

// Built once, on the first call; its order is the index into values_, while the store finds each
// entry by name.
const std::vector<TStored_Control>& Stored_Controls() {
  static const std::vector<TStored_Control> controls = {
      {"ElRadioButton_All_Countries", "Checked", 1, ""},
      {"ElRadioButton_Following_Countries", "Checked", 0, ""},
      {"ElCheckBox_FC_A", "Checked", 0, ""},
      {"ElCheckBox_FC_H", "Checked", 0, ""},
      {"ElCheckBox_FC_L", "Checked", 0, ""},
      {"ElCheckBox_FC_P", "Checked", 0, ""},
      {"ElCheckBox_FC_R", "Checked", 0, ""},
      {"ElCheckBox_FC_S", "Checked", 0, ""},
      {"ElCheckBox_FC_T", "Checked", 0, ""},
      {"ElCheckBox_FC_U", "Checked", 0, ""},
      {"ElCheckBox_FC_V", "Checked", 0, ""},
      {"ElRadioButton_What_name", "Checked", 0, ""},
      {"ElRadioButton_What_name_equals", "Checked", 0, ""},
      {"ElRadioButton_What_q", "Checked", 1, ""},
      {"ElCheckBox_Other_Trim", "Checked", 0, ""},
      {"ElRadioButton_All_Featureclasses", "Checked", 1, ""},
      {"ElRadioButton_Following_Featureclasses", "Checked", 0, ""},
      {"ElCheckBox_Other_Maximum", "Checked", 0, ""},
      {"ElRadioButton_What_name_startsWith", "Checked", 0, ""},
      {"ElRadioButton_All_Continents", "Checked", 1, ""},
      {"ElRadioButton_Following_Continents", "Checked", 0, ""},
      {"ElCheckBox_Other_isNameRequired", "Checked", 1, ""},
      {"ElEdit_Other_Trim_Chars", "Text", 0, ""},
      {"ElSpinEdit_Other_Maximum", "Value", 100, ""},
  };
  return controls;
}

namespace {
bool isText(const TStored_Control& c) { return std::string_view(c.Property) == "Text"; }
// The key is cParametersKey, a slash and the control's name, e.g. cParametersKey +
// "/ElSpinEdit_Other_Maximum"; the property is passed on its own.
std::string keyOf(const TStored_Control& c) { return std::string(cParametersKey) + "/" + c.Name; }
}  // namespace

// Seeds values_ with the design-time values, so a control never stored keeps e.g. 100 for
// ElSpinEdit_Other_Maximum.
TF_Parameters::TF_Parameters(TDM& dm, QWidget* owner) : dm_(dm), owner_(owner) {
  for (const TStored_Control& c : Stored_Controls()) {
    zel::SettingsStore::Entry e;
    e.kind = isText(c) ? zel::SettingsStore::Kind::Text : zel::SettingsStore::Kind::Number;
    e.number = c.Number;
    e.text = c.Text;
    values_.push_back(e);
  }
}

void TF_Parameters::Restore_Controls() {
  zel::SettingsStore store(cSettingsDeliverable);
  const auto& controls = Stored_Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (isText(controls[i])) {
      // Only a value the store holds replaces the current one; a missing entry keeps what values_
      // had.
      if (auto t = store.readText(keyOf(controls[i]), controls[i].Property)) values_[i].text = *t;
    } else if (auto n = store.readNumber(keyOf(controls[i]), controls[i].Property)) {
      values_[i].number = *n;
    }
  }
}

void TF_Parameters::Store_Controls() {
  zel::SettingsStore store(cSettingsDeliverable);
  const auto& controls = Stored_Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (isText(controls[i]))
      store.writeText(keyOf(controls[i]), controls[i].Property, values_[i].text);
    else
      store.writeNumber(keyOf(controls[i]), controls[i].Property, values_[i].number);
  }
  store.commit();
}

// Restoring first makes Store_Controls write back the stored values rather than the design-time
// ones.
void TF_Parameters::ShowModal() {
  Restore_Controls();
  // The window itself is shown here, owned by owner_ and working on dm_'s lists.
  (void)dm_;
  (void)owner_;
  Store_Controls();
}

}  // namespace Tarnavel
