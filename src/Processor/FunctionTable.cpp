// Looking a built-in function up by name.
#include "Processor/FunctionTable.h"

#include <unordered_map>

namespace qv {

const FunctionInfo& FunctionNamed(std::string_view name) {
    // Looked up at every call the compiler meets, so the table is indexed once.
    static const std::unordered_map<std::string_view, const FunctionInfo*> kRowOfName = [] {
        std::unordered_map<std::string_view, const FunctionInfo*> index;
        for (const FunctionInfo& row : kFunctions) {
            if (!row.Name.empty()) {
                index.emplace(row.Name, &row);
            }
        }
        return index;
    }();
    const auto found = kRowOfName.find(name);
    return found != kRowOfName.end() ? *found->second : kFunctions[fnNone];
}

}  // namespace qv
