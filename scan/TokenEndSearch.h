#pragma once

namespace pagetally::scan {

// The first position in [first, last) that may hold the last byte of a token: a "=" after
// "c", "C", "d" or "D", or a "(" after a space. first[-1] must be readable; it is the byte
// before `first` (any value at the start of a file, since no match can begin before it).
// Returns `last` when there is none. Uses AVX2 where the processor has it.
const char* FindTokenEndCandidate(const char* first, const char* last);

// The individual variants, for tests and benchmarks that compare them. The vector ones
// exist on x86 only; the AVX2 one may be called only when HasAvx2() is true.
namespace detail {
const char* FindTokenEndCandidateScalar(const char* first, const char* last);
#if defined(__x86_64__) || defined(__i386__)
const char* FindTokenEndCandidateSse2(const char* first, const char* last);
const char* FindTokenEndCandidateAvx2(const char* first, const char* last);
#endif
bool HasAvx2();
}  // namespace detail

}  // namespace pagetally::scan
