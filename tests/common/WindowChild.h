#pragma once
// Reaching a window's controls by their object names, the names their settings are stored
// under.
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace zeltest {

// The child `name` of type T below `window`; throws, and so fails the test, when there is none.
template <class t>
t* child(const QObject& window, const char* name) {
  t* found = window.findChild<t*>(QString::fromLatin1(name));
  if (!found) throw std::runtime_error(std::string("no control ") + name);
  return found;
}

}  // namespace zeltest
