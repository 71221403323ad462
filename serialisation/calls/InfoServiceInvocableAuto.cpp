/*
 * Turns run-time type information into service descriptions. A recursive choice by type kind gives
 * a serializer, a parameter description adds the modes derived from its flags, and a service
 * description gathers the methods and has them laid out. Interface serializers can come from
 * factories held in a shared table, so a factory has to be registered before the descriptions that
 * need it are built. A second path takes a description received from a peer and fills in what
 * bytes cannot carry, the vector types of dynamic arrays, from a description built locally for the
 * same GUID.
 */
#include "serialisation/calls/InfoServiceInvocableAuto.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// Bits of a parameter's flags, combined freely and decoded in DecrireParametre, where the order of
// the tests settles which bit wins.
constexpr uint8_t kVar = 0x01;
constexpr uint8_t kConst = 0x02;
constexpr uint8_t kTableauOuvert = 0x04;
constexpr uint8_t kAdresse = 0x08;
constexpr uint8_t kSortant = 0x20;

std::unordered_map<GUID, TypeFabriqueSerialisateurInterface>& FabriquesInterfaces() {
  // A local static is built on first use, so registrations made during static initialisation work
  // whatever the order of the units.
  static std::unordered_map<GUID, TypeFabriqueSerialisateurInterface> fabriques;
  return fabriques;
}

const TTypeInfo* ResoudreType(TTypeInfoRef ref) { return ref ? ref() : nullptr; }

RefPtr<ISerialisateurParametre> Raw(int32_t taille, int32_t alignement) {
  return TSerialisateurParametreRaw::Create(taille, alignement);
}

int32_t TailleOrdinal(TOrdType o) {
  switch (o) {
    case otSByte:
    case otUByte: return 1;
    case otSWord:
    case otUWord: return 2;
    default: return 4;
  }
}

RefPtr<ISerialisateurParametre> SerialisateurEnregistrement(const TTypeInfo* type,
                                                            const std::vector<const TTypeInfo*>& interdits) {
  // The serializers are built before the layout is chosen, so a forbidden type is refused even
  // inside overlapping fields.
  const std::vector<TRecordField>& champs = type->Fields;
  std::vector<RefPtr<ISerialisateurParametre>> serialisateurs;
  serialisateurs.reserve(champs.size());
  for (const TRecordField& champ : champs) serialisateurs.push_back(SerialisateurDuType(ResoudreType(champ.Type), interdits));

  // Fields are taken as overlapping when there are at least two and the last one starts at 0.
  // Offsets 0 and 4 give a member-by-member record, 0 and 0 a block of bytes. The size test comes
  // first because a single field also sits at 0, and because back() needs a non-empty list.
  if (champs.size() < 2 || champs.back().Offset != 0) {
    RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
    std::vector<int32_t> offsets, tailles, alignements;
    int32_t alignement = 1;
    for (size_t i = 0; i < champs.size(); ++i) {
      // A member without serializer is still added, counted with size 0 and alignment 1, which
      // keeps members and fields at the same indices.
      r->AjouterMembre(champs[i].Name, serialisateurs[i]);
      // The real layout is the C++ record's: our own sizes in memory.
      int32_t taille = serialisateurs[i] ? TailleEnMemoireParametre(serialisateurs[i].get()) : 0;
      int32_t a = serialisateurs[i] ? serialisateurs[i]->GetAlignement() : 1;
      offsets.push_back(static_cast<int32_t>(champs[i].Offset));
      tailles.push_back(taille);
      alignements.push_back(a);
      alignement = std::max(alignement, a);
    }
    // Judged on the real offsets and in-memory sizes, not on the described sizes.
    r->Compacte = TSerialisateurParametreRecord::EstCompacte(offsets, tailles, alignements, type->Size, alignement);
    // The description gets the layout of the members' described sizes; the
    // values are found at the real offsets.
    r->Disposer();
    r->DefinirDispositionEnMemoire(offsets, type->Size);
    return r;
  }
  // Fields overlapping at offset 0: a record of variants, carried as its bytes.
  int32_t alignement = 1;
  // The member serializers only supply the strictest alignment here: variants aligned on 4 and 8
  // give a block aligned on 8.
  for (const RefPtr<ISerialisateurParametre>& s : serialisateurs)
    if (s) alignement = std::max(alignement, s->GetAlignement());
  return Raw(type->Size, alignement);
}

}  // namespace

void RecenserSerialisateurInterface(const GUID& guid, TypeFabriqueSerialisateurInterface fabrique) {
  // A second registration for the same GUID replaces the first; descriptions already built keep
  // the serializer they have.
  FabriquesInterfaces()[guid] = fabrique;
}

RefPtr<ISerialisateurParametre> SerialisateurDuType(const TTypeInfo* type,
                                                    const std::vector<const TTypeInfo*>& interdits) {
  // A null result means "no serializer" and is passed up, not thrown;
  // TInfoServiceInvocableAuto::Create then leaves the method without a layout.
  if (!type) return nullptr;
  // Types are compared by address. The list is handed down to fields and elements, so a forbidden
  // type is caught at any depth reached through them.
  if (std::find(interdits.begin(), interdits.end(), type) != interdits.end())
    throw Exception(LoadResString(STypeInterditDansStructure));
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkWChar: {
      // Tested before the size is taken, since a boolean has its own serializer rather than plain
      // bytes of its ordinal size.
      if (type == NvTypeInfo(static_cast<bool*>(nullptr))) return TSerialisateurParametreRaw::CreateBooleen();
      int32_t taille = TailleOrdinal(type->OrdType);
      return Raw(taille, taille);
    }
    case tkFloat:
      if (type->FloatType == ftSingle) return TSerialisateurParametreFlottant::Create(4);
      if (type->FloatType == ftDouble) return TSerialisateurParametreFlottant::Create(8);
      return Raw(8, 8);
    case tkSet: {
      const TTypeInfo* element = ResoudreType(type->ElemType);
      // Counts the bytes touched between the lowest and highest ordinals: 0 to 9 gives 1 - 0 + 1 =
      // 2 bytes, 10 to 20 gives 2 - 1 + 1 = 2. Without an element type the bounds cover the whole
      // size, so 4 bytes give 0 to 31 and again 4.
      int32_t bas = element ? element->MinValue : 0;
      int32_t haut = element ? element->MaxValue : 8 * type->Size - 1;
      return Raw(haut / 8 - bas / 8 + 1, 1);
    }
    case tkClass: return TSerialisateurParametreObject::Create();
    case tkArray: {
      if (const TTypeInfo* element = ResoudreType(type->ElemType))
        return TSerialisateurParametreTableauTailleFixe::Create(SerialisateurDuType(element, interdits),
                                                                type->ElemCount);
      return Raw(type->Size, -1);
    }
    case tkRecord:
    case tkMRecord:
      // Must precede the general record case, which would describe a GUID field by field.
      if (type == TypeInfo<GUID>()) return Raw(16, 4);
      return SerialisateurEnregistrement(type, interdits);
    case tkInterface: {
      // A registered factory takes precedence over the generic interface serializer and receives
      // the full type.
      auto it = FabriquesInterfaces().find(type->Guid);
      if (it != FabriquesInterfaces().end()) return it->second(type);
      return TSerialisateurParametreInterface::Create(type->Guid);
    }
    case tkInt64: return Raw(8, 8);
    case tkDynArray: {
      const TTypeInfo* element = ResoudreType(type->ElemType);
      RefPtr<ISerialisateurParametre> elements =
          element ? SerialisateurDuType(element, interdits) : Raw(type->ElemSize, -1);
      // The array's own type goes along with its element serializer; it is what
      // ContientTableauSansType finds missing in received descriptions.
      return TSerialisateurParametreTableauDynamique::Create(elements, type);
    }
    case tkUString: return TSerialisateurParametreString::Create();
    default: return nullptr;
  }
}

RefPtr<TSerialisateurParametreTableauOuvert> SerialisateurTableauOuvert(const TTypeInfo* typeElement) {
  return TSerialisateurParametreTableauOuvert::Create(SerialisateurDuType(typeElement));
}

void DecrireParametre(TInfoParametreServiceInvocable& parametre, const String& nom, uint8_t drapeaux,
                      const TTypeInfo* type) {
  parametre.Nom = nom;
  // For an open array, `type` is the type of the element, not of the array.
  if (drapeaux & kTableauOuvert) parametre.SetSerialisateur(SerialisateurTableauOuvert(type));
  else parametre.SetSerialisateur(SerialisateurDuType(type));

  bool flottant = type && type->Kind == tkFloat;
  TypeModesParametre modes;
  // The address flag counts only when alone, and var wins over const and out. Const passes by
  // reference except for floats and open arrays: 0x02 on an integer gives in and by reference,
  // 0x06 gives in only.
  if (drapeaux == 0) modes = {mpEntrant};
  else if (drapeaux == kAdresse) modes = {mpEntrant, mpSortant};
  else if (drapeaux & kVar) modes = {mpEntrant, mpSortant, mpParReference};
  else if (drapeaux & kConst) modes = (drapeaux & kTableauOuvert) || flottant ? TypeModesParametre{mpEntrant}
                                                                              : TypeModesParametre{mpEntrant, mpParReference};
  else if (drapeaux & kSortant) modes = {mpSortant, mpParReference};
  if (type && type->Kind == tkSet) modes.Include(mpRegles32En64);
  // Only the declared modes are set here; CalculerDisposition derives the effective ones from
  // them, so it has to run afterwards.
  parametre.ModesAPriori = modes;
}

RefPtr<TInfoServiceInvocableAuto> TInfoServiceInvocableAuto::Create(const TInfoTypeInterface& type) {
  RefPtr<TInfoServiceInvocableAuto> info = New<TInfoServiceInvocableAuto>();
  info->GuidService = type.Guid;
  info->NomService = type.Nom;
  int32_t n = static_cast<int32_t>(type.Methodes.size());
  // The three base methods take slots 0 to 2, so operation k is described at k + 3, its index on
  // the wire.
  info->Redimensionner(3 + n);
  const char16_t* noms[] = {u"QueryInterface", u"_AddRef", u"_Release"};
  for (int32_t i = 0; i < 3; ++i) info->GetMethode(i)->Nom = noms[i];
  for (int32_t k = 0; k < n; ++k) {
    const TInfoTypeMethode& operation = type.Methodes[static_cast<size_t>(k)];
    TInfoMethodeServiceInvocable* methode = info->GetMethode(k + 3);
    methode->Nom = operation.Nom;
    methode->AvecValeurRetour = operation.TypeResultat != nullptr;
    // A result is described as an out parameter at index 0 and shifts the others: a function of
    // two parameters gets three descriptions, the declared ones at 1 and 2.
    int32_t premier = methode->AvecValeurRetour ? 1 : 0;
    methode->CreerParametres(static_cast<int32_t>(operation.Parametres.size()) + premier);
    if (methode->AvecValeurRetour)
      DecrireParametre(*methode->GetParametre(0), u"Result", kSortant, ResoudreType(operation.TypeResultat));
    for (size_t j = 0; j < operation.Parametres.size(); ++j) {
      const TInfoTypeParametre& p = operation.Parametres[j];
      DecrireParametre(*methode->GetParametre(static_cast<int32_t>(j) + premier), p.Nom, p.Drapeaux,
                       ResoudreType(p.Type));
    }
  }
  for (int32_t i = 0; i < 3 + n; ++i) {
    TInfoMethodeServiceInvocable* methode = info->GetMethode(i);
    bool complete = true;
    for (int32_t j = 0; j < methode->GetNombreParametres(); ++j)
      if (!methode->GetParametre(j)->Serialisateur) complete = false;
    // A parameter without serializer has no size: the method cannot be laid out.
    if (complete) methode->CalculerDisposition();
  }
  return info;
}

namespace {

// Whether `serialisateur`, or one it is built of, is a dynamic array whose
// vector type is unknown.
bool ContientTableauSansType(ISerialisateurParametre* serialisateur) {
  // The search goes down through sub-parameters and stops at the first untyped array; a null
  // serializer counts as having none.
  if (!serialisateur) return false;
  IInterface* i = serialisateur;
  if (auto* tableau = dynamic_cast<TSerialisateurParametreTableauDynamique*>(i); tableau && !tableau->Type())
    return true;
  RefPtr<ISerialisateurAvecSousParametres> sous = QueryRef<ISerialisateurAvecSousParametres>(i);
  if (!sous) return false;
  TypeListeInfoParametresServiceInvocable& membres = sous->GetSousParametres();
  for (int32_t j = 0; j < membres.GetNombre(); ++j)
    if (ContientTableauSansType(membres.GetInfoParametre(j)->Serialisateur.get())) return true;
  return false;
}

// The description of a serializer, as it travels in `format`.
TBytes FormeDecrite(ISerialisateurParametre* serialisateur, TypeClasseFormatSerialisation format) {
  // The bytes serve as a comparison key: two serializers with equal bytes look the same to a peer.
  TFluxMemoire flux;
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  formateur.CommeIFormatter()->EcrireObjetInterface(serialisateur, format);
  return flux.Octets();
}

}  // namespace

void CompleterDescriptionRecue(IInfoServiceInvocable* recue, TypeClasseFormatSerialisation format) {
  if (!recue) return;
  auto aCompleter = [&] {
    for (int32_t i = 0; i < recue->GetNombreMethodes(); ++i) {
      TInfoMethodeServiceInvocable* m = recue->GetMethode(i);
      for (int32_t j = 0; j < m->GetNombreParametres(); ++j)
        if (ContientTableauSansType(m->GetParametre(j)->Serialisateur.get())) return true;
    }
    return false;
  };
  // Most descriptions have nothing to complete: the local one is built only when needed.
  if (!aCompleter()) return;
  // Without a local registration for this GUID there is nothing to complete from, and the
  // description stays as received.
  const TEntreeInterfaceDistante* entree = TRegistreInterfacesDistantes::Trouver(recue->GetGuidService());
  if (!entree) return;
  RefPtr<TInfoServiceInvocableAuto> locale = TInfoServiceInvocableAuto::Create(*entree->TypeInterface());
  format = FormatOuDefaut(format);
  // The peer may know more or fewer methods than we do; only the common indices are compared.
  const int32_t n = std::min(recue->GetNombreMethodes(), locale->GetNombreMethodes());
  for (int32_t i = 0; i < n; ++i) {
    TInfoMethodeServiceInvocable* m = recue->GetMethode(i);
    TInfoMethodeServiceInvocable* l = locale->GetMethode(i);
    // Same index is not enough: a method whose name or parameter count differs is left untouched.
    if (m->Nom != l->Nom || m->GetNombreParametres() != l->GetNombreParametres()) continue;
    for (int32_t j = 0; j < m->GetNombreParametres(); ++j) {
      TInfoParametreServiceInvocable* p = m->GetParametre(j);
      TInfoParametreServiceInvocable* q = l->GetParametre(j);
      if (p->Nom != q->Nom || !q->Serialisateur || !ContientTableauSansType(p->Serialisateur.get())) continue;
      // Replacement requires identical described forms, so what the peer announced still holds and
      // only the local vector type is gained.
      if (FormeDecrite(p->Serialisateur.get(), format) != FormeDecrite(q->Serialisateur.get(), format)) continue;
      // The serializer is shared by reference count and so outlives the local description, which
      // is released on return.
      p->Serialisateur = q->Serialisateur;
    }
  }
}
