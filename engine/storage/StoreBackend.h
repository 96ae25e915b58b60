#pragma once
// Where UserDefaults keeps its values when the host owns them. Without a backend the store is
// its own file (UserDefaults.plist); with one, every read and write goes to the backend at once,
// so a value the host wrote a moment ago is what the game reads, and a flush never rewrites keys
// the game does not know.
#include <optional>
#include <string>
#include <variant>

namespace engine {

using StoredValue = std::variant<bool, int, float>;

class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Nothing when the key is missing (or holds a type the store does not keep).
    virtual std::optional<StoredValue> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const StoredValue& value) = 0;
    // False when the values could not be made durable.
    virtual bool flush() = 0;
};

}  // namespace engine
