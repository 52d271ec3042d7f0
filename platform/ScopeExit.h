#pragma once
// Runs an action when the scope it stands in ends, by its end, a return or an exception:
//   places.setFilter(...);
//   const zel::ScopeExit unfiltered([&places] { places.clearFilter(); });
// The action runs exactly once and must not throw.
#include <utility>

namespace zel {

template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : exitAction_(std::move(action)) {}
  ~ScopeExit() { exitAction_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action exitAction_;
};

}  // namespace zel
