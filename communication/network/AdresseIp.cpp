/*
 * Converts IP addresses, ranges and prefix blocks into one another and to and from text. An
 * address is a byte array with the most significant byte first, so one set of helpers, templated
 * or given a byte count, serves IPv4 (4 bytes) and IPv6 (16 bytes), and the public functions
 * mostly pick the size. Ranges include both ends. Range lists are kept sorted, with overlapping or
 * adjacent ranges merged, by adding through Ajouter; ranges become blocks through Couvrir, which
 * relies on AppliquerPrefixe for block limits and on AdresseIpSuivante to move on. Parsers return
 * false on bad text and leave the output address as it was.
 */
#include "communication/network/AdresseIp.h"

#include <algorithm>
#include <cstring>

#include "foundation/containers/Comparaisons.h"
#include "foundation/texts/Hexa.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

// With the most significant byte first, comparing bytes in order is comparing the addresses as
// numbers. The callers here use only the sign of the result.
int32_t Comparer(const uint8_t* a, const uint8_t* b, int32_t nombre) {
  int32_t ordre = 0;
  ComparerMemoire(a, b, static_cast<size_t>(nombre), ordre);
  return ordre;
}

bool Bit(const uint8_t* adresse, int32_t position) { return (adresse[position / 8] >> (7 - position % 8)) & 1; }

// The range is empty when its end is below its start.
void VerifierPlage(const uint8_t* debut, const uint8_t* fin, int32_t nombre) {
  if (Comparer(fin, debut, nombre) < 0) throw Exception(SPlageIpVide);
}

// The cover of [debut, fin] on N bytes, appended block by block.
template <size_t N, class Bloc>
void Couvrir(std::array<uint8_t, N> debut, const std::array<uint8_t, N>& fin, std::vector<Bloc>& blocs) {
  constexpr int32_t kBits = static_cast<int32_t>(8 * N);
  VerifierPlage(debut.data(), fin.data(), N);
  for (;;) {
    Bloc bloc;
    if (debut == fin) {
      bloc.Plage.Debut = debut;
      bloc.Plage.Fin = fin;
      bloc.NombreBits = kBits;
      blocs.push_back(bloc);
      return;
    }
    // k becomes the first bit where the ends differ. The equality test above guarantees that there
    // is one, so the scan stays inside the arrays; since debut is below fin, that bit is 0 in
    // debut and 1 in fin.
    int32_t k = 0;
    while (Bit(debut.data(), k) == Bit(fin.data(), k)) ++k;
    int32_t dernierBit = -1;
    for (int32_t p = kBits - 1; p > k; --p)
      if (Bit(debut.data(), p)) {
        dernierBit = p;
        break;
      }
    int32_t prefixe;
    if (dernierBit >= 0) {
      // A block can start at debut only if all bits after its prefix are 0, so the prefix must
      // reach debut's last set bit. As that bit lies after k, the block keeps bit k at 0 and ends
      // below fin.
      prefixe = dernierBit + 1;
      AppliquerPrefixe(debut.data(), bloc.Plage.Debut.data(), bloc.Plage.Fin.data(), N, prefixe);
    } else {
      prefixe = k;
      AppliquerPrefixe(debut.data(), bloc.Plage.Debut.data(), bloc.Plage.Fin.data(), N, prefixe);
      if (bloc.Plage.Fin != fin) {
        prefixe = k + 1;
        AppliquerPrefixe(debut.data(), bloc.Plage.Debut.data(), bloc.Plage.Fin.data(), N, prefixe);
      }
    }
    bloc.NombreBits = prefixe;
    blocs.push_back(bloc);
    if (bloc.Plage.Fin == fin) return;
    debut = bloc.Plage.Fin;
    // This cannot wrap to zero, because the block just emitted ended below fin.
    AdresseIpSuivante(debut.data(), N);
  }
}

// Whether `b` starts at most one address after the end `finA`.
template <size_t N>
bool Touche(const std::array<uint8_t, N>& finA, const std::array<uint8_t, N>& debutB) {
  if (Comparer(debutB.data(), finA.data(), N) <= 0) return true;
  std::array<uint8_t, N> suivante = finA;
  return AdresseIpSuivante(suivante.data(), N) && suivante == debutB;
}

template <size_t N, class Plage>
void Ajouter(std::vector<Plage>& liste, const Plage& plage) {
  size_t i = 0;
  while (i < liste.size() && Comparer(liste[i].Debut.data(), plage.Debut.data(), N) < 0) ++i;
  liste.insert(liste.begin() + static_cast<std::ptrdiff_t>(i), plage);
  auto etendre = [](Plage& a, const Plage& b) {
    // Only the end can grow, as the sort puts a's start at or before b's; the test keeps a longer
    // range from being shortened by one it contains.
    if (Comparer(b.Fin.data(), a.Fin.data(), N) > 0) a.Fin = b.Fin;
  };
  if (i > 0 && Touche<N>(liste[i - 1].Fin, liste[i].Debut)) {
    etendre(liste[i - 1], liste[i]);
    liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(i));
    // i must point at the merged range again, because its new end may now reach the ranges that
    // follow.
    --i;
  }
  while (i + 1 < liste.size() && Touche<N>(liste[i].Fin, liste[i + 1].Debut)) {
    etendre(liste[i], liste[i + 1]);
    liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(i + 1));
  }
}

template <size_t N, class Plage>
void Enlever(std::vector<Plage>& liste, const Plage& enleve) {
  std::vector<Plage> resultat;
  // In a list of disjoint ranges, at most one can strictly contain the removed range and split in
  // two, hence the one extra place.
  resultat.reserve(liste.size() + 1);
  for (const Plage& p : liste) {
    const bool debutDedans = Comparer(p.Debut.data(), enleve.Debut.data(), N) >= 0;
    const bool finDedans = Comparer(p.Fin.data(), enleve.Fin.data(), N) <= 0;
    const bool disjointe = Comparer(p.Fin.data(), enleve.Debut.data(), N) < 0 ||
                           Comparer(p.Debut.data(), enleve.Fin.data(), N) > 0;
    if (disjointe) {
      resultat.push_back(p);
    } else if (debutDedans && finDedans) {
      // entirely removed
    } else {
      if (!debutDedans) {  // the part before the removed range
        Plage avant = p;
        avant.Fin = enleve.Debut;
        AdresseIpPrecedente(avant.Fin.data(), N);
        resultat.push_back(avant);
      }
      if (!finDedans) {  // the part after it
        Plage apres = p;
        apres.Debut = enleve.Fin;
        AdresseIpSuivante(apres.Debut.data(), N);
        resultat.push_back(apres);
      }
    }
  }
  liste = std::move(resultat);
}

// A decimal number of at most `maxChiffres` digits, nothing else.
bool LireDecimal(StringView texte, int32_t maxChiffres, int32_t& valeur) {
  if (texte.empty() || static_cast<int32_t>(texte.size()) > maxChiffres) return false;
  valeur = 0;
  for (char16_t c : texte) {
    if (c < u'0' || c > u'9') return false;
    valeur = valeur * 10 + (c - u'0');
  }
  return true;
}

// Gives one part more than there are separators, empty parts included, so an empty text gives one
// empty part. The parts are views into texte, which must outlive them.
std::vector<StringView> Decouper(StringView texte, char16_t separateur) {
  std::vector<StringView> parts;
  size_t debut = 0;
  for (;;) {
    size_t p = texte.find(separateur, debut);
    if (p == StringView::npos) {
      parts.push_back(texte.substr(debut));
      return parts;
    }
    parts.push_back(texte.substr(debut, p - debut));
    debut = p + 1;
  }
}

}  // namespace

int32_t ComparerIpv4(const TypeIpv4& a, const TypeIpv4& b) { return Comparer(a.data(), b.data(), 4); }
int32_t ComparerIpv6(const TypeIpv6& a, const TypeIpv6& b) { return Comparer(a.data(), b.data(), 16); }

int32_t ComparerIpv4Plage(const TypeIpv4& adresse, const TypePlageIpv4& plage) {
  if (ComparerIpv4(adresse, plage.Debut) < 0) return -1;
  return ComparerIpv4(adresse, plage.Fin) > 0 ? 1 : 0;
}
int32_t ComparerIpv6Plage(const TypeIpv6& adresse, const TypePlageIpv6& plage) {
  if (ComparerIpv6(adresse, plage.Debut) < 0) return -1;
  return ComparerIpv6(adresse, plage.Fin) > 0 ? 1 : 0;
}

bool AdresseIpSuivante(uint8_t* adresse, int32_t nombre) {
  for (int32_t i = nombre - 1; i >= 0; --i)
    if (++adresse[i] != 0) return true;
  return false;
}

bool AdresseIpPrecedente(uint8_t* adresse, int32_t nombre) {
  for (int32_t i = nombre - 1; i >= 0; --i)
    if (adresse[i]-- != 0) return true;
  return false;
}

// Copies the prefix bits to both ends, then fills the rest with zeros in reseau and ones in
// dernier. Prefix 0 gives the whole address space, and the full length a single address.
void AppliquerPrefixe(const uint8_t* adresse, uint8_t* reseau, uint8_t* dernier, int32_t nombre, int32_t prefixe) {
  if (prefixe < 0 || prefixe > 8 * nombre) throw Exception(SSuffixeHorsBornes, prefixe, 8 * nombre);
  int32_t reste = prefixe;
  for (int32_t i = 0; i < nombre; ++i) {
    if (reste >= 8) {
      reseau[i] = adresse[i];
      dernier[i] = adresse[i];
      reste -= 8;
    } else if (reste <= 0) {
      reseau[i] = 0;
      dernier[i] = 0xFF;
    } else {
      const uint8_t masque = static_cast<uint8_t>(0xFF00 >> reste);
      reseau[i] = adresse[i] & masque;
      dernier[i] = adresse[i] | static_cast<uint8_t>(~masque);
      reste = 0;
    }
  }
}

TypeBlocIpv4 CreerBlocIpv4(const TypeIpv4& adresse, int32_t prefixe) {
  TypeBlocIpv4 bloc;
  AppliquerPrefixe(adresse.data(), bloc.Plage.Debut.data(), bloc.Plage.Fin.data(), 4, prefixe);
  bloc.NombreBits = prefixe;
  return bloc;
}

TypeBlocIpv6 CreerBlocIpv6(const TypeIpv6& adresse, int32_t prefixe) {
  TypeBlocIpv6 bloc;
  AppliquerPrefixe(adresse.data(), bloc.Plage.Debut.data(), bloc.Plage.Fin.data(), 16, prefixe);
  bloc.NombreBits = prefixe;
  return bloc;
}

int32_t LongueurPrefixe(const uint8_t* masque, int32_t nombre) {
  for (int32_t p = 8 * nombre - 1; p >= 0; --p)
    if (Bit(masque, p)) return p + 1;
  return 0;
}

void AjouterPlageIpv4(std::vector<TypePlageIpv4>& liste, const TypePlageIpv4& plage) { Ajouter<4>(liste, plage); }
void AjouterPlageIpv6(std::vector<TypePlageIpv6>& liste, const TypePlageIpv6& plage) { Ajouter<16>(liste, plage); }
void EnleverPlageIpv4(std::vector<TypePlageIpv4>& liste, const TypePlageIpv4& plage) { Enlever<4>(liste, plage); }
void EnleverPlageIpv6(std::vector<TypePlageIpv6>& liste, const TypePlageIpv6& plage) { Enlever<16>(liste, plage); }

std::vector<TypeBlocIpv4> PlageIpv4EnBlocs(const TypePlageIpv4& plage) {
  std::vector<TypeBlocIpv4> blocs;
  Couvrir<4>(plage.Debut, plage.Fin, blocs);
  return blocs;
}

// Ranges are covered one by one in list order; neighbours are not joined first, and a range whose
// end is below its start throws.
std::vector<TypeBlocIpv4> PlagesIpv4EnBlocs(const std::vector<TypePlageIpv4>& plages) {
  std::vector<TypeBlocIpv4> blocs;
  for (const auto& p : plages) Couvrir<4>(p.Debut, p.Fin, blocs);
  return blocs;
}

std::vector<TypeBlocIpv6> PlageIpv6EnBlocs(const TypePlageIpv6& plage) {
  std::vector<TypeBlocIpv6> blocs;
  Couvrir<16>(plage.Debut, plage.Fin, blocs);
  return blocs;
}

std::vector<TypeBlocIpv6> PlagesIpv6EnBlocs(const std::vector<TypePlageIpv6>& plages) {
  std::vector<TypeBlocIpv6> blocs;
  for (const auto& p : plages) Couvrir<16>(p.Debut, p.Fin, blocs);
  return blocs;
}

TypeBlocsIp PlagesIpEnBlocs(const TypePlagesIp& plages) {
  TypeBlocsIp blocs;
  blocs.BlocsIpv4 = PlagesIpv4EnBlocs(plages.PlagesIpv4);
  blocs.BlocsIpv6 = PlagesIpv6EnBlocs(plages.PlagesIpv6);
  return blocs;
}

std::vector<TypePlageIpv4> BlocsIpv4EnPlages(const std::vector<TypeBlocIpv4>& blocs) {
  std::vector<TypePlageIpv4> plages;
  for (const auto& b : blocs) AjouterPlageIpv4(plages, b.Plage);
  return plages;
}

std::vector<TypePlageIpv6> BlocsIpv6EnPlages(const std::vector<TypeBlocIpv6>& blocs) {
  std::vector<TypePlageIpv6> plages;
  for (const auto& b : blocs) AjouterPlageIpv6(plages, b.Plage);
  return plages;
}

bool EstAdresseIpv4Privee(const TypeIpv4& adresse) {
  // Sorted; scanned until a range lies above the address.
  static const TypePlageIpv4 kPrivees[] = {
      {{10, 0, 0, 0}, {10, 255, 255, 255}},
      {{172, 16, 0, 0}, {172, 31, 255, 255}},
      {{192, 168, 0, 0}, {192, 168, 255, 255}},
  };
  for (const auto& plage : kPrivees) {
    const int32_t position = ComparerIpv4Plage(adresse, plage);
    if (position == 0) return true;
    if (position < 0) return false;
  }
  return false;
}

bool EstAdresseIpv4Bouclage(const TypeIpv4& adresse) { return adresse[0] == 127; }

String AdresseIpv4EnTexte(uint32_t adresse) {
  TypeIpv4 octets;
  // The lowest byte of the integer is the first octet: 0x0100007F gives 127.0.0.1.
  for (int i = 0; i < 4; ++i) octets[i] = static_cast<uint8_t>(adresse >> (8 * i));
  return AdresseIpv4EnTexte(octets);
}

String AdresseIpv4EnTexte(const TypeIpv4& adresse) {
  String texte;
  for (int i = 0; i < 4; ++i) {
    if (i) texte += u'.';
    texte += IntToStr(adresse[i]);
  }
  return texte;
}

bool TexteEnAdresseIpv4(StringView texte, TypeIpv4& adresse) {
  const auto parts = Decouper(texte, u'.');
  if (parts.size() != 4) return false;
  TypeIpv4 lue{};
  for (size_t i = 0; i < 4; ++i) {
    int32_t valeur;
    if (!LireDecimal(parts[i], 10, valeur) || valeur > 255) return false;
    lue[i] = static_cast<uint8_t>(valeur);
  }
  adresse = lue;
  return true;
}

// Mode 0 writes eight groups of four digits, mode 1 drops leading zeros, and mode 2 also shortens
// the longest run of zero groups to "::".
String AdresseIpv6EnTexte(const TypeIpv6& adresse, int32_t mode) {
  const String hexa = OctetsEnHexa(adresse.data(), adresse.size(), false);
  String groupes[8];
  for (int i = 0; i < 8; ++i) {
    groupes[i] = hexa.substr(4 * i, 4);
    if (mode >= 1) {
      const size_t premier = groupes[i].find_first_not_of(u'0');
      groupes[i] = premier == String::npos ? String(u"0") : groupes[i].substr(premier);
    }
  }
  int debutRun = -1, longueurRun = 0;
  if (mode >= 2) {
    for (int i = 0; i < 8;) {
      if (groupes[i] != u"0") {
        ++i;
        continue;
      }
      int j = i;
      while (j < 8 && groupes[j] == u"0") ++j;
      // A lone zero group is not shortened, and the strict comparison keeps the first of two equal
      // runs: 1:0:0:2:3:0:0:4 becomes 1::2:3:0:0:4.
      if (j - i >= 2 && j - i > longueurRun) {
        debutRun = i;
        longueurRun = j - i;
      }
      i = j;
    }
  }
  auto joindre = [&](int de, int a) {
    String t;
    for (int i = de; i < a; ++i) {
      if (i > de) t += u':';
      t += groupes[i];
    }
    return t;
  };
  if (debutRun < 0) return joindre(0, 8);
  return joindre(0, debutRun) + u"::" + joindre(debutRun + longueurRun, 8);
}

bool TexteEnAdresseIpv6(StringView texte, TypeIpv6& adresse) {
  // The groups of a part of the text: none for an empty part.
  auto groupesDe = [](StringView part, std::vector<StringView>& groupes) {
    groupes.clear();
    if (!part.empty()) groupes = Decouper(part, u':');
  };
  std::vector<StringView> groupes;
  const size_t ellipse = texte.find(u"::");
  if (ellipse != StringView::npos) {
    std::vector<StringView> avant, apres;
    groupesDe(texte.substr(0, ellipse), avant);
    groupesDe(texte.substr(ellipse + 2), apres);
    // "::" must stand for at least two groups. Testing avant first keeps the unsigned subtraction
    // from wrapping.
    if (avant.size() > 6 || apres.size() > 6 - avant.size()) return false;
    groupes = avant;
    // Zero groups fill the gap up to where apres begins: for fe80::1 the list grows to 7 groups,
    // and the final 1 makes 8.
    groupes.resize(8 - apres.size(), u"0000");
    groupes.insert(groupes.end(), apres.begin(), apres.end());
  } else {
    groupesDe(texte, groupes);
    if (groupes.size() != 8) return false;
  }
  String chiffres;
  for (StringView g : groupes) {
    // An empty group also reveals a second "::" or a stray colon, since Decouper returns empty
    // parts.
    if (g.empty() || g.size() > 4) return false;
    chiffres.append(4 - g.size(), u'0');
    chiffres.append(g);
  }
  TypeIpv6 lue{};
  if (!TryHexaEnOctets(chiffres, lue.data(), lue.size())) return false;
  adresse = lue;
  return true;
}

String BlocIpv4EnTexte(const TypeBlocIpv4& bloc) {
  return AdresseIpv4EnTexte(bloc.Plage.Debut) + u"/" + IntToStr(bloc.NombreBits);
}

String BlocIpv6EnTexte(const TypeBlocIpv6& bloc, int32_t mode) {
  return AdresseIpv6EnTexte(bloc.Plage.Debut, mode) + u"/" + IntToStr(bloc.NombreBits);
}
