// time.json: the time manager's settings, read with the system templates.
#include "ContentTarget.h"
#include "content/SystemTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KelvoFuzz::RunContentReader("time.json", data, size,
                                       [](Engine::Runtime&, const Kelvo::Content::AssetFiles& files) {
                                           Kelvo::Content::RegisterSystemTemplates(files);
                                       });
}
