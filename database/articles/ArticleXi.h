// Articles: the fixed-size records an article table holds, and how a table
// learns to handle the content of one record type.
//
// An article is a block of raw storage from the table's block allocator: the
// header `TArticleXi_` (stamp, number, saved-article reference), then the
// content, a value of the record type T, at a fixed position. The content
// never moves while the article lives, and a change copies the new content
// into the same article.
//
// `TArticle<T>::DecrireContenu()` describes T once: its type description
// (from its NV_FIELDS declaration), size and position, whether it holds
// managed fields (strings, dynamic arrays, interfaces), and the per-type
// procedures the untyped table calls: construct an empty content, copy one
// content onto another, finalise (release the managed fields and return to
// the empty record, every field value-initialised), destroy. Records without
// managed fields are copied and emptied as raw bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/containers/AllocateurParBloc.h"
#include "platform/core/TypeInfo.h"

struct TArticleXi_ {
  // Transaction stamp: 0 outside transactions, the level's base + 1 for an
  // article created in a level, + 2 once its former content is saved there,
  // -2 after a commit of its creating outermost level.
  int32_t FMarque;
  uint32_t FNumero;
  union {
    // In a saved copy: the article whose former content it holds.
    TArticleXi_* FArticleSauve;
    // In a live article created in a materialised level: its place in the
    // level's list of created articles.
    intptr_t FRangCrees;
  };
};
static_assert(sizeof(TArticleXi_) == 16 && std::is_standard_layout_v<TArticleXi_>);

struct TypeDescriptionArticle {
  const TTypeInfo* TypeInfo = nullptr;
  // The content holds strings, dynamic arrays or interfaces.
  bool ChampsGeres = false;
  // Article destructors must run: never for TArticle<T>.
  bool DestructeurNecessaire = false;
  int32_t PositionContenu = 0;
  int32_t TailleContenu = 0;
  // The article class for the block allocators.
  const TypeClasseRaw* Classe = nullptr;
  // An empty content in zero-filled storage.
  void (*Construire)(void* contenu) = nullptr;
  void (*Copier)(const void* source, void* cible) = nullptr;
  // Moves the source's managed fields into the target (null: copied).
  void (*Deplacer)(void* source, void* cible) = nullptr;
  // Releases the managed fields and returns to the empty record.
  void (*Finaliser)(void* contenu) = nullptr;
  // Ends the content before its storage goes back.
  void (*Detruire)(void* contenu) = nullptr;
};

namespace nv_articles {
constexpr int32_t PositionContenu(size_t alignement) {
  return static_cast<int32_t>((sizeof(TArticleXi_) + alignement - 1) / alignement * alignement);
}
}  // namespace nv_articles

template <class T>
class TArticle {
  static_assert(std::is_class_v<T> && std::is_standard_layout_v<T>, "an article is a standard-layout record");
  static_assert(alignof(T) <= 8, "articles are aligned on 8 bytes");
  static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>);

 public:
  static constexpr int32_t Position = nv_articles::PositionContenu(alignof(T));
  static constexpr bool Geres = !std::is_trivially_copyable_v<T> || !std::is_trivially_destructible_v<T>;

  static T* Contenu(TArticleXi_* a) { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(a) + Position); }

  static const TypeDescriptionArticle& DecrireContenu() {
    static const TypeDescriptionArticle description = Decrire();
    return description;
  }

 private:
  static void Construire(void* c) {
    if constexpr (Geres) ::new (c) T();
    else std::memset(c, 0, sizeof(T));
  }
  static void Copier(const void* s, void* c) {
    if constexpr (Geres) *static_cast<T*>(c) = *static_cast<const T*>(s);
    else std::memmove(c, s, sizeof(T));
  }
  static void Deplacer(void* s, void* c) {
    if constexpr (Geres) *static_cast<T*>(c) = std::move(*static_cast<T*>(s));
    else std::memmove(c, s, sizeof(T));
  }
  static void Finaliser(void* c) {
    if constexpr (Geres) *static_cast<T*>(c) = T();
    else std::memset(c, 0, sizeof(T));
  }
  static void Detruire(void* c) { static_cast<T*>(c)->~T(); }
  static void DetruireArticle(void* a) { Detruire(static_cast<unsigned char*>(a) + Position); }

  static TypeDescriptionArticle Decrire() {
    static const TypeClasseRaw classe{&typeid(TArticle<T>), Position + static_cast<int32_t>(sizeof(T)), Geres,
                                      &DetruireArticle, &DetruireArticle};
    TypeDescriptionArticle d;
    d.TypeInfo = ::TypeInfo<T>();
    d.ChampsGeres = Geres;
    d.DestructeurNecessaire = false;
    d.PositionContenu = Position;
    d.TailleContenu = static_cast<int32_t>(sizeof(T));
    d.Classe = &classe;
    d.Construire = &Construire;
    d.Copier = &Copier;
    d.Deplacer = &Deplacer;
    d.Finaliser = &Finaliser;
    d.Detruire = &Detruire;
    return d;
  }
};
