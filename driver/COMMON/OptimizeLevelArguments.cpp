// Code-generator arguments of each optimisation level (nothing, default, speed, size).
#include "COMMON/OptimizeLevelArguments.h"

namespace {
struct LevelWord {
  const wchar_t *text;
  bool onlyWithoutMisalign;
};

const LevelWord LEVEL_NOTHING[] = {
    {L"-enable-size-increasing-divbyconst-expansion=false", false},
    {L"-march=tq40", false},
    {L"-inliner-march=qk", false},
    {L"-optimize-level=nothing", false},
    {L"-adjust-cc-march=none", false},
    {L"-adjust-cc-allow-non-regn-sized-struct", false},
    {L"-adjust-cc-allow-last-param-change-vararg", false},
    {L"-regalloc=linearscan", false},
    {L"-mulbyconst-expansion-max-cost=1", false},
    {L"-enable-split-block-per-instruction=true", false},
    {L"-disable-branch-folding", false},
    {L"-fsaa-max-call=1000", false},
    {L"-fsaa-max-instruction=20000", false},
    {L"-fsaa-max-global=1000", false},
    {L"-fsaa-max-function=450", false},
    {L"-ipaa-max-value=1000", false},
    {L"-ipaa-max-function=1000", false},
};
const LevelWord LEVEL_DEFAULT[] = {
    {L"-enable-size-increasing-divbyconst-expansion=false", false},
    {L"-march=tq40", false},
    {L"-inliner-march=qk", false},
    {L"-optimize-level=default", false},
    {L"-adjust-cc-march=none", false},
    {L"-adjust-cc-allow-non-regn-sized-struct", false},
    {L"-adjust-cc-allow-last-param-change-vararg", false},
    {L"-regalloc=linearscan", false},
    {L"-mulbyconst-expansion-max-cost=1", false},
    {L"-fsaa-max-call=1000", false},
    {L"-fsaa-max-instruction=20000", false},
    {L"-fsaa-max-global=1000", false},
    {L"-fsaa-max-function=450", false},
    {L"-fsaa-disabled", false},
    {L"-ipaa-max-value=1000", false},
    {L"-ipaa-max-function=1000", false},
    {L"-instcombine-disable-combine-gep-in-loop", false},
};
const LevelWord LEVEL_SPEED[] = {
    {L"-march=tq40", false},
    {L"-inliner-march=qk", false},
    {L"-optimize-level=speed", false},
    {L"-optimize-size=false", false},
    {L"-adjust-cc-march=none", false},
    {L"-adjust-cc-allow-non-regn-sized-struct", false},
    {L"-adjust-cc-allow-last-param-change-vararg", false},
    {L"-disable-divbyconst-expansion", false},
    {L"-storemerge-disable-unaligned=true", true},
    {L"-store-consolidation=false", false},
    {L"-enable-loop-load-comm", false},
    {L"-reduction-enable-separate-outsider", false},
    {L"-enable-dt-loop-unrolling-body", false},
    {L"-disable-loop-trans-postinc", false},
    {L"-disable-loop-trans-postinc-intrinsic", false},
    {L"-enable-unrolling-if-remainder-on-unrolled-twice", false},
    {L"-enable-unrolling-precondition-folding", false},
    {L"-unrolling-default-num-insts-for-indvar=1000", false},
    {L"-fsaa-addresstaken", false},
    {L"-regalloc=linearscan", false},
    {L"-instcombine-mulbylshr-invalidates-condition", false},
    {L"-mulbyconst-expansion-max-cost=1", false},
    {L"-perform-licm", false},
    {L"-enable-peephole-opt", false},
    {L"-perform-cse=true", false},
    {L"-disable-aa-eval-pragma-address", false},
    {L"-sccp-resolve-undef", false},
    {L"-instcombine-const-copy", false},
    {L"-sccp-const-copy", false},
    {L"-fsaa-max-call=1000", false},
    {L"-fsaa-max-instruction=20000", false},
    {L"-fsaa-max-global=1000", false},
    {L"-fsaa-max-function=450", false},
    {L"-ipaa-max-value=1000", false},
    {L"-ipaa-max-function=1000", false},
    {L"-max-stores-per-memcpy=8", false},
    {L"-enable-machine-hoisting-in-branch-folding", false},
    {L"-disable-switch-simplification-erase-unreachable-cases", false},
    {L"-enable-trans-phi-to-select", false},
    {L"-enable-to-simplify-nested-triangular-branches", false},
    {L"-enable-select-conversion-with-prevention", false},
};
const LevelWord LEVEL_SIZE[] = {
    {L"-enable-size-increasing-divbyconst-expansion=false", false},
    {L"-march=tq40", false},
    {L"-inliner-march=qk", false},
    {L"-optimize-level=size", false},
    {L"-optimize-size=true", false},
    {L"-adjust-cc-march=none", false},
    {L"-adjust-cc-allow-non-regn-sized-struct", false},
    {L"-adjust-cc-allow-last-param-change-vararg", false},
    {L"-disable-divbyconst-expansion", false},
    {L"-storemerge-disable-unaligned=true", true},
    {L"-store-consolidation=false", false},
    {L"-enable-loop-load-comm", false},
    {L"-reduction-enable-separate-outsider", false},
    {L"-disable-loop-trans-postinc", false},
    {L"-disable-loop-trans-postinc-intrinsic", false},
    {L"-disable-unrolling-outer-loop", false},
    {L"-disable-interchange", false},
    {L"-disable-da-full-analyze", false},
    {L"-disable-loop-rotate", false},
    {L"-disable-indvars-promotion-loop-duplication", false},
    {L"-simplifycfg-disable-select", false},
    {L"-enable-unrolling-precondition-folding", false},
    {L"-unrolling-default-num-insts-for-indvar=1000", false},
    {L"-fsaa-addresstaken", false},
    {L"-regalloc=linearscan", false},
    {L"-mulbyconst-expansion-max-cost=1", false},
    {L"-disable-shrink-store", false},
    {L"-instcombine-enable-bitopt", false},
    {L"-gvn-enable-bitopt", false},
    {L"-perform-licm", false},
    {L"-enable-peephole-opt", false},
    {L"-perform-cse=true", false},
    {L"-disable-aa-eval-pragma-address", false},
    {L"-sccp-resolve-undef", false},
    {L"-instcombine-const-copy", false},
    {L"-instcombine-disable-combine-gep-in-loop", false},
    {L"-sccp-const-copy", false},
    {L"-fsaa-max-call=1000", false},
    {L"-fsaa-max-instruction=20000", false},
    {L"-fsaa-max-global=1000", false},
    {L"-fsaa-max-function=450", false},
    {L"-ipaa-max-value=1000", false},
    {L"-ipaa-max-function=1000", false},
    {L"-enable-machine-hoisting-in-branch-folding", false},
    {L"-disable-indvar-test-replace", false},
    {L"-enable-trans-phi-to-select", false},
    {L"-enable-to-simplify-nested-triangular-branches", false},
    {L"-enable-select-conversion-with-prevention", false},
    {L"-disable-indvar-shift-transform", false},
};

template <size_t N> std::vector<std::wstring> collect(const LevelWord (&words)[N], bool misalign) {
  std::vector<std::wstring> out;
  for (const LevelWord &w : words)
    if (!(w.onlyWithoutMisalign && misalign))
      out.push_back(w.text);
  return out;
}
} // namespace

std::vector<std::wstring> optimizeLevelArguments(int level, bool misalign) {
  switch (level) {
  case 0:
    return collect(LEVEL_NOTHING, misalign);
  case 1:
    return collect(LEVEL_DEFAULT, misalign);
  case 2:
    return collect(LEVEL_SPEED, misalign);
  case 3:
    return collect(LEVEL_SIZE, misalign);
  default:
    return {};
  }
}

size_t optimizeLevelWordCount(int level) {
  switch (level) {
  case 0:
    return sizeof LEVEL_NOTHING / sizeof LEVEL_NOTHING[0];
  case 1:
    return sizeof LEVEL_DEFAULT / sizeof LEVEL_DEFAULT[0];
  case 2:
    return sizeof LEVEL_SPEED / sizeof LEVEL_SPEED[0];
  case 3:
    return sizeof LEVEL_SIZE / sizeof LEVEL_SIZE[0];
  default:
    return 0;
  }
}
