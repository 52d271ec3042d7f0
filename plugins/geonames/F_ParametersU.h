#pragma once
// The settings window "F_Parameters" of the plug-in: its stored controls with their
// design-time values, restored from the settings store when the window is shown and
// written back when it is hidden.
//
// The window's controls, trees and list handling are still to come; until then the
// window holds the stored values only, and ShowModal() restores and stores them around
// the place where the window will be shown.
#include <cstdint>
#include <string>
#include <vector>

#include "SettingsStore.h"

class QWidget;

namespace Tarnavel {

class TDM;

// A stored control: its name (the subkey below "F_Parameters"), the stored property
// ("Checked", "Value" or "Text") and its design-time value.
struct TStored_Control {
  const char* Name;
  const char* Property;
  std::int32_t Number;  // "Checked" (0/1) and "Value"
  const char* Text;     // "Text"
};

// The stored controls in the order the window stores them.
const std::vector<TStored_Control>& Stored_Controls();

class TF_Parameters {
 public:
  TF_Parameters(TDM& dm, QWidget* owner);

  // Shows the window modally: restores the stored settings into the controls first, and
  // writes all stored controls when the window is hidden.
  void ShowModal();
  // Writes all stored controls (their design-time values unless restored) to the store.
  void Store_Controls();

 private:
  void Restore_Controls();

  TDM& dm_;
  QWidget* owner_;
  std::vector<zel::SettingsStore::Entry> values_;  // one per stored control
};

}  // namespace Tarnavel
