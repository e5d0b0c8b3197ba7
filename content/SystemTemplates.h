#pragma once

namespace Kelvo::Content {

// Registers the templates of the long-lived system objects that the boot configuration names:
// "MessageSystem" (the message hub) and "PoolSystem" (the object pools).
void RegisterSystemTemplates();

} // namespace Kelvo::Content
