// Every family's models in one list, in the order of the accuracy tables.
#include "model.hpp"

namespace kestrix_model {

const std::vector<model_entry>& all_models() {
  static const std::vector<model_entry> all = [] {
    std::vector<model_entry> v;
    for (auto* family : {rounding_models, exp_log_models, erf_models, gamma_models, inverse_hyperbolic_models,
                         elementary_models}) {
      std::vector<model_entry> part = family();
      v.insert(v.end(), part.begin(), part.end());
    }
    return v;
  }();
  return all;
}

const model_entry* find_model(const std::string& name) {
  for (const model_entry& m : all_models())
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace kestrix_model
