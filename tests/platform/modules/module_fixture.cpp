// A small module for the loader's tests, built several times with different descriptions. Its entry and its static
// method write a console line naming the module, so a test sees which one ran.
#include <string>

#include "platform/core/console.h"
#include "platform/modules/module_description.h"

#ifndef FIXTURE_ABI
#define FIXTURE_ABI platform::kModuleAbiVersion
#endif
#ifndef FIXTURE_SIZE
#define FIXTURE_SIZE sizeof(platform::ModuleDescription)
#endif

namespace {

void Start() { platform::Console::Info(std::string("entry of ") + FIXTURE_NAME); }
void Ping() { platform::Console::Info(std::string("ping of ") + FIXTURE_NAME); }

const platform::ModuleMethodDescription kMethods[] = {{"Start", &Start}, {"Ping", &Ping}};
const platform::ModuleTypeDescription kTypes[] = {{"Fixture.Main", kMethods, 2}};
const platform::ModuleClassDescription kClasses[] = {{"Fixture.Thing", "Fixture.Kind", nullptr}};
#ifdef FIXTURE_ENTRY_METHOD
const platform::ModuleEntryDescription kEntry = {"Fixture.Main", FIXTURE_ENTRY_METHOD};
#endif

const platform::ModuleDescription kDescription = {
    FIXTURE_ABI, static_cast<std::uint32_t>(FIXTURE_SIZE), FIXTURE_NAME, kTypes, 1,
#ifdef FIXTURE_ENTRY_METHOD
    &kEntry,
#else
    nullptr,
#endif
    kClasses, 1,
};

}  // namespace

#ifndef FIXTURE_NO_DESCRIPTION
extern "C" HRX_MODULE_EXPORT const platform::ModuleDescription* HrxModuleDescription() { return &kDescription; }
#else
extern "C" HRX_MODULE_EXPORT int HrxSomethingElse() { return kDescription.typeCount; }
#endif
