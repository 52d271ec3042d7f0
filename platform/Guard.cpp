#include "platform/Guard.h"

#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "platform/ResponsiveWait.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace zel {

void showError(QWidget* owner, std::exception_ptr error) noexcept {
  try {
    QString text;
    try {
      std::rethrow_exception(error);
    } catch (const OperationCancelled&) {
      return;  // the user ended the run: nothing to tell
    } catch (const std::exception& e) {
      text = toQString(e.what());
    } catch (...) {
      text = QCoreApplication::translate("zel::Guard", "An unknown error occurred.");
    }
    ui().message(owner, MsgType::Error, text, MsgButtons::Ok);
  } catch (...) {
    // The box itself failed (no memory, no display): the error must not leave the handler.
    std::fputs("zelvora: an error could not be shown\n", stderr);
  }
}

}  // namespace zel
