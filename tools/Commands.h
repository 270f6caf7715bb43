#pragma once

#include <string>
#include <vector>

namespace vistrel::trace {

// Each subcommand gets the arguments after its name and returns the exit status.
int runReplay(const std::vector<std::string>& args);
int runDevices(const std::vector<std::string>& args);
int runRecord(const std::vector<std::string>& args);
int runPlot(const std::vector<std::string>& args);
int runSuggest(const std::vector<std::string>& args);

} // namespace vistrel::trace
