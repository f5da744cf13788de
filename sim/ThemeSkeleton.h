#pragma once

#include <filesystem>

// The theme folder theme-new starts an author with: both families, each
// with every key of Metrics.plist and every picture, placeholders of the
// pixel sizes the layers take at scale 2, and a text beside them that says
// what each file and key does. theme-check finds nothing in it.
namespace sim::ThemeSkeleton {

// Writes it into `folder`, which exists and is empty; throws a failure
// VerbError, with the reason, when a file cannot be written.
void write(const std::filesystem::path& folder);

// Writes only the text (for a theme copied from an installed one).
void writeNotes(const std::filesystem::path& folder);

}
