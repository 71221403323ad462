// The serializers of stored record types, built once and lent again.
//
// Every read of a base at a version makes its table blocks again, and each
// block the serializer of its stored record (CreerSerialisateurAutoNetTable:
// one serializer per field and the record's layout), which cost a good part
// of the read. What is built depends on the type's description alone (one
// stored record type is the layout of one version of a block) and nothing
// changes it once built, so it can serve every later block of that type.
//
// Reference counts are plain (one thread at a time): a serializer is never
// shared by two holders. The cache lends it: `Prendre` gives an idle one of
// the type (or builds one), `Rendre` takes it back when its holder is done
// with it, unless something else still holds it (then it is simply released,
// as without the cache). The hand-over goes through the cache's lock, so a
// serializer passes from one thread to another safely and is used by one
// holder at a time.
//
// A serializer comes back with the record containers its holder made with it
// (each block made a full set of them, one per field: most of what a block
// costs once the serializer is lent), emptied as between two records of a
// block; they go out with it on its next loan. A serializer not kept takes
// its containers with it.
//
// Bounded: at most `AMaxTypes` types and `AMaxInactifs` idle serializers per
// type; beyond, serializers are built and freed as without the cache. The
// process's cache (`Global`) lives to the end of the process.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "serialisation/calls/SerialisateursParametres.h"

class TCacheSerialisateursStockes {
 public:
  static constexpr size_t kMaxTypes = 1024;
  static constexpr size_t kMaxInactifs = 8;

  explicit TCacheSerialisateursStockes(size_t AMaxTypes = kMaxTypes, size_t AMaxInactifs = kMaxInactifs)
      : FMaxTypes(AMaxTypes), FMaxInactifs(AMaxInactifs) {}
  TCacheSerialisateursStockes(const TCacheSerialisateursStockes&) = delete;
  TCacheSerialisateursStockes& operator=(const TCacheSerialisateursStockes&) = delete;
  ~TCacheSerialisateursStockes();  // releases the idle serializers and their containers

  static TCacheSerialisateursStockes& Global();

  // An idle serializer of the stored type, or a new one; raises as
  // CreerSerialisateurAutoNetTable does ("Type interdit dans une structure
  // de ce genre").
  RefPtr<ISerialisateurParametre> Prendre(const TTypeInfo* ATypeStocke);
  // The same, with the emptied containers that came back with it (made by
  // that serializer, now the caller's), appended to `AConteneurs`.
  RefPtr<ISerialisateurParametre> Prendre(const TTypeInfo* ATypeStocke, std::vector<TConteneurParametre*>& AConteneurs);
  // Given back by its holder, whose reference it takes: kept idle when
  // nothing else holds it and there is room, released otherwise.
  void Rendre(const TTypeInfo* ATypeStocke, RefPtr<ISerialisateurParametre> ASerialisateur);
  // The same, with the emptied containers the holder made with it (which the
  // cache takes: kept with it, or released when it is not kept).
  void Rendre(const TTypeInfo* ATypeStocke, RefPtr<ISerialisateurParametre> ASerialisateur,
              std::vector<TConteneurParametre*> AConteneurs);
  // Releases the idle serializers (those lent stay their holders').
  void Vider();
  // The idle serializers of a type.
  size_t NombreInactifs(const TTypeInfo* ATypeStocke) const;
  // The containers kept with the idle serializers of a type.
  size_t NombreConteneursInactifs(const TTypeInfo* ATypeStocke) const;

 private:
  struct TypeInactif {
    RefPtr<ISerialisateurParametre> Serialisateur;
    std::vector<TConteneurParametre*> Conteneurs;
  };
  using TypeInactifs = std::unordered_map<const TTypeInfo*, std::vector<TypeInactif>>;
  // Releases the containers, then the serializers.
  static void Liberer(TypeInactifs& AInactifs);
  static void LibererConteneurs(ISerialisateurParametre* ASerialisateur, std::vector<TConteneurParametre*>& AConteneurs);

  size_t FMaxTypes;
  size_t FMaxInactifs;
  mutable std::mutex FVerrou;
  TypeInactifs FInactifs;
};
