#pragma once
// Editing widgets of the style dialog: a colour combo that holds colour codes as the style
// files keep them, and a real-number spin edit with a large step.
#include <QComboBox>
#include "platform/Translation.h"
#include <QDoubleSpinBox>

#include "shared/KmlTypes.h"

class QuenloTranslations;

// A colour combo: an entry for no colour, the 16 basic colours, the system colours and a
// free colour choice. Its value is the colour code $00BBGGRR, a system colour's code
// ($FF0000nn) or -1 for no colour; with no entry selected (initially) it is -1 too. The
// entries' names come from the translations handed over.
class ColorCombo : public QComboBox {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TColorCombo")
 public:
  explicit ColorCombo(const QuenloTranslations& translations, QWidget* parent = nullptr);
  KmlColor colorValue() const;
  // Selects the entry of the code; a code without an entry gets the entry "#RRGGBB" (or its
  // number for an unknown negative code) in front of the free choice.
  void setColorValue(KmlColor value);

 private:
  void onActivated(int index);
  int customIndex() const;
  int chooseIndex() const { return count() - 1; }
  int previousIndex_ = -1;
};

// A real-number spin edit whose page keys move by `largeStep` instead of ten steps.
class FloatSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  void setLargeStep(double step) { largeStep_ = step; }
  void stepBy(int steps) override;

 private:
  double largeStep_ = 0;
};
