// State that a family or a host keeps for one engine, asked for by its type:
// created on first use and destroyed with the engine, the newest first. The
// interpreter knows nothing of what is kept here, so a new family adds its
// tables without a new member in Engine.
//
//   DrawState& state = engine.extensions.Get<DrawState>(engine.memory);
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace ixo {

class ExtensionStore {
 public:
  ExtensionStore() = default;
  ExtensionStore(const ExtensionStore&) = delete;
  ExtensionStore& operator=(const ExtensionStore&) = delete;
  ~ExtensionStore() { Clear(); }

  // The state of type T, made from args when there is none yet.
  template <typename T, typename... Args>
  T& Get(Args&&... args) {
    if (T* state = Find<T>()) return *state;
    return Add<T>(std::forward<Args>(args)...);
  }

  // The state of type T, nullptr when none has been made.
  template <typename T>
  T* Find() const {
    for (const Entry& entry : entries_)
      if (entry.key == KeyOf<T>()) return static_cast<T*>(entry.state.get());
    return nullptr;
  }

  // Destroys the state of type T, if any; the next Get makes a new one.
  template <typename T>
  void Erase() {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry)
      if (entry->key == KeyOf<T>()) {
        entries_.erase(entry);
        return;
      }
  }

  // Destroys every state, the newest first, so that later state may rely on earlier.
  void Clear() {
    while (!entries_.empty()) entries_.pop_back();
  }

 private:
  // One address per type stands for it, so no run-time type information is needed.
  template <typename T>
  static const void* KeyOf() {
    static const char key = 0;
    return &key;
  }

  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    Owned owned(new T(std::forward<Args>(args)...), [](void* state) { delete static_cast<T*>(state); });
    T& state = *static_cast<T*>(owned.get());
    entries_.push_back({KeyOf<T>(), std::move(owned)});
    return state;
  }

  using Owned = std::unique_ptr<void, void (*)(void*)>;
  struct Entry {
    const void* key;
    Owned state;
  };
  std::vector<Entry> entries_;
};

}  // namespace ixo
