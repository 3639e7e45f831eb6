#include "calc/calculators.h"
// Implementation in progress.
namespace calc {
LabelWrites calc_support_pressure(std::string_view, std::string_view) { return {}; }
LabelWrites calc_fund_flow(std::string_view, std::string_view, std::string_view, std::string_view,
                           std::string_view) { return {}; }
}  // namespace calc
