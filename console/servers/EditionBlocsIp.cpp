/*
 * Keeps an editable set of IP ranges in step with the CIDR blocks shown for it. PlagesIp is the
 * reference, and ConstruireDonneesAffichage derives the blocks, count, texts and hints from it.
 * EditerBlocIp changes the ranges through the dialog and then rebuilds the display, while
 * SupprimerBlocIp works the other way, removing a block and making the ranges again from those
 * left. AjouterPlage touches the ranges only, so its caller must rebuild the display afterwards.
 */
#include "console/servers/EditionBlocsIp.h"

#include <memory>

#include "console/servers/FicheAjoutePlageIP.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

namespace {

int32_t ZerosDeFinIp(const uint8_t* AAdresse, int32_t ANombre) {
  int32_t n = 0;
  for (int32_t i = ANombre - 1; i >= 0; --i) {
    const uint8_t o = AAdresse[i];
    if (o == 0) {
      n += 8;
      continue;
    }
    // Ends because the byte has at least one bit set; the zero byte was dealt with above.
    for (uint8_t b = o; (b & 1u) == 0; b = static_cast<uint8_t>(b >> 1)) ++n;
    break;
  }
  return n;
}

}  // namespace

String IndicationBlocIpv4(const TypeBlocIpv4& ABloc) {
  if (ABloc.Plage.Debut == ABloc.Plage.Fin) return Format(SBlocIpUneAdresse, AdresseIpv4EnTexte(ABloc.Plage.Debut));
  return Format(SBlocIpPlusieursAdresses, AdresseIpv4EnTexte(ABloc.Plage.Debut), AdresseIpv4EnTexte(ABloc.Plage.Fin));
}

String IndicationBlocIpv6(const TypeBlocIpv6& ABloc) {
  if (ABloc.Plage.Debut == ABloc.Plage.Fin) return Format(SBlocIpUneAdresse, AdresseIpv6EnTexte(ABloc.Plage.Debut, 0));
  return Format(SBlocIpPlusieursAdresses, AdresseIpv6EnTexte(ABloc.Plage.Debut, 0),
                AdresseIpv6EnTexte(ABloc.Plage.Fin, 0));
}

int32_t PrefixeMinimalIpv4(const TypeIpv4& AAdresse) { return 32 - ZerosDeFinIp(AAdresse.data(), 4); }

int32_t PrefixeMinimalIpv6(const TypeIpv6& AAdresse) { return 128 - ZerosDeFinIp(AAdresse.data(), 16); }

void TypeEditionBlocsIp::ConstruireDonneesAffichage() {
  BlocsIp = PlagesIpEnBlocs(PlagesIp);
  NombreBlocsIp = static_cast<int32_t>(BlocsIp.BlocsIpv4.size() + BlocsIp.BlocsIpv6.size());
  NomsBlocsIp.clear();
  HintsBlocsIp.clear();
  // IPv4 before IPv6, in the order of the block lists: GetIndiceBloc finds a block from its row on
  // that assumption.
  for (const TypeBlocIpv4& b : BlocsIp.BlocsIpv4) {
    NomsBlocsIp.push_back(BlocIpv4EnTexte(b));
    HintsBlocsIp.push_back(IndicationBlocIpv4(b));
  }
  for (const TypeBlocIpv6& b : BlocsIp.BlocsIpv6) {
    NomsBlocsIp.push_back(BlocIpv6EnTexte(b, 2));
    HintsBlocsIp.push_back(IndicationBlocIpv6(b));
  }
}

void TypeEditionBlocsIp::GetIndiceBloc(int32_t ALigne, int32_t& AIndiceIpv4, int32_t& AIndiceIpv6) const {
  AIndiceIpv4 = -1;
  AIndiceIpv6 = -1;
  const auto n4 = static_cast<int32_t>(BlocsIp.BlocsIpv4.size());
  const auto n6 = static_cast<int32_t>(BlocsIp.BlocsIpv6.size());
  if (ALigne < 0) return;
  // With 3 IPv4 and 2 IPv6 blocks, row 2 is IPv4 block 2, row 4 is IPv6 block 1, and row 5 leaves
  // both at -1.
  if (ALigne < n4)
    AIndiceIpv4 = ALigne;
  else if (ALigne - n4 < n6)
    AIndiceIpv6 = ALigne - n4;
}

bool TypeEditionBlocsIp::EditerBlocIp(forms::TCustomForm* AParent, int32_t ALigne) {
  int32_t i4 = -1;
  int32_t i6 = -1;
  GetIndiceBloc(ALigne, i4, i6);
  auto fiche = std::make_unique<TFicheAjoutePlageIP>(AParent);
  // With neither position set, the dialog keeps its empty starting state, which is how a new block
  // is entered.
  if (i4 >= 0)
    fiche->InitialiserBlocIpv4(BlocsIp.BlocsIpv4[static_cast<size_t>(i4)]);
  else if (i6 >= 0)
    fiche->InitialiserBlocIpv6(BlocsIp.BlocsIpv6[static_cast<size_t>(i6)]);
  if (fiche->ShowModal() != forms::mrOk) return false;
  // The edited block leaves the set first, so that a block moved elsewhere
  // does not keep its old addresses.
  if (i4 >= 0) EnleverPlageIpv4(PlagesIp.PlagesIpv4, BlocsIp.BlocsIpv4[static_cast<size_t>(i4)].Plage);
  if (i6 >= 0) EnleverPlageIpv6(PlagesIp.PlagesIpv6, BlocsIp.BlocsIpv6[static_cast<size_t>(i6)].Plage);
  fiche->AppliquerA(*this);
  // AppliquerA changes only the ranges. The rebuild can give a different number of rows, since a
  // range may merge with its neighbours.
  ConstruireDonneesAffichage();
  return true;
}

void TypeEditionBlocsIp::SupprimerBlocIp(int32_t ALigne) {
  int32_t i4 = -1;
  int32_t i6 = -1;
  GetIndiceBloc(ALigne, i4, i6);
  if (i4 < 0 && i6 < 0) return;
  if (i4 >= 0) {
    BlocsIp.BlocsIpv4.erase(BlocsIp.BlocsIpv4.begin() + i4);
    // Only the family that lost a block has its ranges made again; the other one is unaffected.
    PlagesIp.PlagesIpv4 = BlocsIpv4EnPlages(BlocsIp.BlocsIpv4);
  } else {
    BlocsIp.BlocsIpv6.erase(BlocsIp.BlocsIpv6.begin() + i6);
    PlagesIp.PlagesIpv6 = BlocsIpv6EnPlages(BlocsIp.BlocsIpv6);
  }
  --NombreBlocsIp;
  // Texts and hints cover both families in one list, so they are indexed by the row and not by the
  // position within the family.
  NomsBlocsIp.erase(NomsBlocsIp.begin() + ALigne);
  HintsBlocsIp.erase(HintsBlocsIp.begin() + ALigne);
}

void TypeEditionBlocsIp::AjouterPlage(const TypePlageIpv4& APlage) {
  // Equal ends pass: they make a range of one address.
  if (ComparerIpv4(APlage.Fin, APlage.Debut) < 0) throw Exception(SPlageIpVide);
  AjouterPlageIpv4(PlagesIp.PlagesIpv4, APlage);
}

void TypeEditionBlocsIp::AjouterPlage(const TypePlageIpv6& APlage) {
  if (ComparerIpv6(APlage.Fin, APlage.Debut) < 0) throw Exception(SPlageIpVide);
  AjouterPlageIpv6(PlagesIp.PlagesIpv6, APlage);
}
