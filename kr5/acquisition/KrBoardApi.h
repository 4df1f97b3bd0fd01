#pragma once

#include "krdll/api/krdll_api.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

// The board library's functions as KR5 calls them: one pointer field per
// export, named after it and typed from its prototype, null until bound. The
// fields and the binding table below are both made from the header's list of
// exports, so neither can miss or mistype a function.
struct KrBoardApi {
#define KR_BOARD_API_FIELD(name) decltype(&::name) name = nullptr;
  KR_API_FUNCTIONS(KR_BOARD_API_FIELD)
#undef KR_BOARD_API_FIELD
};

// One row of the binding table: an export's name and how to reach its field
// without knowing the field's type.
struct KrBoardApiEntry {
  const char* Name;
  void (*Bind)(KrBoardApi& api, void* address);
  void* (*Address)(const KrBoardApi& api);
};

namespace kr_board_api_detail {

template <auto Field> using FieldType = std::remove_reference_t<decltype(std::declval<KrBoardApi&>().*Field)>;

template <auto Field> void bind(KrBoardApi& api, void* address) {
  // dlsym hands functions back as data pointers; POSIX guarantees the
  // round trip.
  api.*Field = reinterpret_cast<FieldType<Field>>(address);
}

template <auto Field> void* address(const KrBoardApi& api) { return reinterpret_cast<void*>(api.*Field); }

} // namespace kr_board_api_detail

// Every export, in the header's order: the order of binding and of the
// loader's "is NULL" lines.
inline constexpr KrBoardApiEntry KrBoardApiTable[] = {
#define KR_BOARD_API_ENTRY(name)                                                                                       \
  {#name, &kr_board_api_detail::bind<&KrBoardApi::name>, &kr_board_api_detail::address<&KrBoardApi::name>},
    KR_API_FUNCTIONS(KR_BOARD_API_ENTRY)
#undef KR_BOARD_API_ENTRY
};

inline constexpr std::size_t KrBoardApiSize = std::size(KrBoardApiTable);

// The table holds nothing but its function pointers, one per row.
static_assert(sizeof(KrBoardApi) == KrBoardApiSize * sizeof(void (*)()));
