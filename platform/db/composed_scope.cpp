#include "platform/db/composed_scope.h"

namespace db::ora::scope {

Resolved Resolve(const Level* sc, const char* qualifier, std::string_view name) {
  if (qualifier) {
    for (; sc; sc = sc->outer)
      for (const FromItem& f : sc->from)
        if (f.name == qualifier) return {sc, &f};
    return {};
  }
  for (; sc; sc = sc->outer) {
    const FromItem* found = nullptr;
    size_t holders = 0;
    bool unknown = false;
    for (const FromItem& f : sc->from) {
      if (!f.columns) {
        unknown = true;
      } else if (f.columns->Find(name)) {
        found = &f;
        ++holders;
      }
    }
    if (holders > 0 || unknown) return {sc, holders == 1 ? found : nullptr};
  }
  return {};
}

}  // namespace db::ora::scope
