// A set of IP addresses as the user edits it: sorted, disjoint ranges kept
// per family, shown as the CIDR blocks that cover them (IPv4 blocks first,
// then IPv6), each with its text and its hint. Blocks are entered or changed
// one at a time with the address-range dialog (FicheAjoutePlageIP.h).
#pragma once

#include <cstdint>
#include <vector>

#include "communication/network/AdresseIp.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

namespace forms {
class TCustomForm;
}

NV_RESOURCESTRING(SBlocIpUneAdresse, u"Uniquement l'adresse IP %s");
NV_RESOURCESTRING(SBlocIpPlusieursAdresses, u"Adresses IP de %0:s à %1:s");

// The hint of a block: its single address, or its first and last addresses
// (IPv6 written in full, eight groups of four digits).
String IndicationBlocIpv4(const TypeBlocIpv4& ABloc);
String IndicationBlocIpv6(const TypeBlocIpv6& ABloc);
// The shortest prefix whose block starts at the address: 32 (128) minus the
// address's trailing zero bits; 0 for the all-zero address.
int32_t PrefixeMinimalIpv4(const TypeIpv4& AAdresse);
int32_t PrefixeMinimalIpv6(const TypeIpv6& AAdresse);

struct TypeEditionBlocsIp {
  TypePlagesIp PlagesIp;
  int32_t NombreBlocsIp = 0;
  TypeBlocsIp BlocsIp;
  std::vector<String> NomsBlocsIp;
  std::vector<String> HintsBlocsIp;

  // Blocks, count, texts and hints again from PlagesIp.
  void ConstruireDonneesAffichage();
  // The block of a display row: its IPv4 or its IPv6 position, the other -1;
  // both -1 outside the rows.
  void GetIndiceBloc(int32_t ALigne, int32_t& AIndiceIpv4, int32_t& AIndiceIpv6) const;
  // Edits the row's block with the address-range dialog (a new block past the
  // last row); true once the dialog is validated, the set then changed.
  bool EditerBlocIp(forms::TCustomForm* AParent, int32_t ALigne);
  // Removes the row's block; nothing outside the rows.
  void SupprimerBlocIp(int32_t ALigne);
  // Adds a range to its family's list, merged with those it meets. A range
  // whose end is below its start raises "Plage d'adresses IP vide." and
  // changes nothing.
  void AjouterPlage(const TypePlageIpv4& APlage);
  void AjouterPlage(const TypePlageIpv6& APlage);
};
