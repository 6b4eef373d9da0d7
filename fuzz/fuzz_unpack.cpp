// Packed values from any bytes: reading stays inside the data, and whatever reads back packs to
// the very bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Gl1/TValue.h"

namespace {

// Notes whether anything was shown (an unknown tag), which changes what packs back.
class NotingPresenter : public qv::MessagePresenter {
public:
    void ShowMessage(const qv::MessageContent&) override { Shown = true; }
    bool AskQuestion(const qv::MessageContent&) override { return false; }
    bool Shown = false;
};

NotingPresenter g_presenter;

void CheckAt(std::string_view data, std::size_t pos) {
    g_presenter.Shown = false;
    qv::ValuePtr value = qv::NewValue("fuzz");
    if (!value->UnpackValue(data, pos)) {
        if (!value->IsNull() || !value->Items.empty()) {
            std::abort();
        }
        return;
    }
    if (g_presenter.Shown) {
        return;
    }
    const std::size_t start = pos - 1;
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(data[start]))
                                   << 8 |
                               static_cast<unsigned char>(data[start + 1]);
    std::string packed;
    if (!value->PackValue(packed) || packed != data.substr(start, length)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    qv::fuzz::StartOnce(g_presenter);
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    CheckAt(data, 1);
    if (size > 0) {
        CheckAt(data, 1 + bytes[0] % 8);
    }
    return 0;
}
