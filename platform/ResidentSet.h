#pragma once

namespace vistrel::platform {

// Lets go of the pages of read-only file mappings (the code and constants of the program and
// its libraries): they stay in the page cache and come back, without reading the disk, at
// their next use. Start-up runs a great deal of code that a program at rest in the tray never
// runs again. Mappings holding pages of their own (written copies) are left alone.
void releaseIdleCodePages();

} // namespace vistrel::platform
