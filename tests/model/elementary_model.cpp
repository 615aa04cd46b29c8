#include "model.hpp"

namespace kestrix_model {
std::vector<model_entry> elementary_models() { return {}; }
}  // namespace kestrix_model
