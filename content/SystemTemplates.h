#pragma once

namespace Kelvo::Content {

// Registers the templates of the long-lived system objects that the boot configuration names:
// "MessageSystem" (the message hub).
void RegisterSystemTemplates();

} // namespace Kelvo::Content
