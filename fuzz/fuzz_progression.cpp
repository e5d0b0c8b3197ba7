// user.dat: the progression store reading any file. It either loads the file or moves it aside
// and starts empty; what it loads, it writes back in a form it reads as the same store.
#include "FuzzInput.h"
#include "progression/ProgressionSystem.h"

#include <cstdlib>

using Kelvo::Core::ProgressionSystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KelvoFuzz::FreshSaveFolder();
    KelvoFuzz::WriteInput(ProgressionSystem::_FILENAME, data, size);
    ProgressionSystem::Forget();
    const std::int32_t balance = ProgressionSystem::GetCurrency().Value();
    ProgressionSystem::GetUpgradeValue("drill_bit");
    if (!ProgressionSystem::Save())
        return 0;
    ProgressionSystem::Forget();
    if (ProgressionSystem::GetCurrency().Value() != balance)
        std::abort();
    return 0;
}
