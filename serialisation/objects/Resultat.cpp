/*
 * Builds trees of results, turns them into exceptions or display text, and writes and reads them
 * recursively. Sub-results are held by reference in insertion order, which the flattened list, the
 * serialised form and the texts all keep. Both text functions work from the flattened list, so
 * they show every depth without recursing themselves.
 */
#include "serialisation/objects/Resultat.h"

#include "serialisation/objects/ExceptionSerialisable.h"

TResultat::TResultat(bool) : TAvecInterfaces(true) {}

TResultat::~TResultat() = default;

TypeResultats TResultat::GetTousLesResultats() {
  // The first pass collects each child's descendants to size the output once; the second
  // interleaves them. Children A (holding A1) and B give a total of 3 and the order A, A1, B.
  std::vector<TypeResultats> descendants;
  descendants.reserve(FResultats.size());
  size_t total = FResultats.size();
  for (const RefPtr<IResultat>& r : FResultats) {
    descendants.push_back(r->GetTousLesResultats());
    total += descendants.back().size();
  }
  TypeResultats tous;
  tous.reserve(total);
  for (size_t i = 0; i < FResultats.size(); ++i) {
    tous.push_back(FResultats[i]);
    tous.insert(tous.end(), descendants[i].begin(), descendants[i].end());
  }
  return tous;
}

std::unique_ptr<EResultat> TResultat::CreerException() {
  // Holds a counted reference, so the exception can keep this result alive after the caller lets
  // go.
  RefPtr<IResultat> moi(static_cast<IResultat*>(this));
  if (EstAnnulation()) return std::make_unique<EResultatAnnulation>(moi);
  return std::make_unique<EResultat>(moi);
}

void TResultat::AjouterResultat(IResultat* resultat) {
  if (resultat) FResultats.emplace_back(resultat);
}

void TResultat::Accepter(IVisiteurResultat* visiteur) {
  if (visiteur) visiteur->Visiter(this);
}

void TResultat::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  formateur->EcrireInteger(static_cast<int32_t>(FResultats.size()));
  for (const RefPtr<IResultat>& r : FResultats) formateur->EcrireObjetInterface(r.get(), format);
}

void TResultat::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  int32_t nombre = formateur->LireInteger();
  for (int32_t i = 0; i < nombre; ++i) {
    RefPtr<IInterface> objet = formateur->LireObjetInterface(format);
    if (RefPtr<IResultat> r = QueryRef<IResultat>(objet)) AjouterResultat(r.get());
  }
}

void TErreur_::AjouterDans(RefPtr<IResultat>& resultat, StringView message) {
  if (!resultat) {
    RefPtr<TErreur> resume = New<TErreur>(String(message));
    // The cast picks one of the two IResultat bases; a direct conversion would be ambiguous. Once
    // the summary exists, later calls append to it and ignore their message.
    resultat = static_cast<IErreur*>(resume.get());
  }
  resultat->AjouterResultat(static_cast<IErreur*>(this));
}

void TErreur::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  // Sub-results come before the message; Deserialiser must read in the same order.
  TResultat::Serialiser(formateur, format);
  formateur->EcrireString(FMessage);
}

void TErreur::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TResultat::Deserialiser(formateur, format);
  formateur->LireString(FMessage);
}

// ---------------------------------------------------------------------------

String TexteResultatComplet(IResultat* resultat, bool avecDetails, StringView separateur) {
  if (!resultat) return {};
  String texte = resultat->GetMessage();
  for (const RefPtr<IResultat>& r : resultat->GetTousLesResultats()) {
    texte += separateur;
    if (avecDetails)
      if (RefPtr<IResultatAvecDetail> detail = QueryRef<IResultatAvecDetail>(r)) texte += detail->GetDetail() + u"\r\n";
    texte += r->GetMessage();
  }
  return texte;
}

String TexteResultatAvecDetails(IResultat* resultat, bool enLigne) {
  if (!resultat) return {};
  String texte = resultat->GetMessage();
  TypeResultats tous = resultat->GetTousLesResultats();
  if (tous.empty()) return texte;
  texte += enLigne ? u" (" : u"\r\n\r\n";
  texte += LoadResString(SDetailResultat);
  // In the multi-line form this break and the one before the first entry leave a blank line under
  // the heading.
  texte += enLigne ? u" " : u"\r\n";
  for (size_t i = 0; i < tous.size(); ++i) {
    if (enLigne) {
      if (i > 0) texte += u" - ";
    } else {
      texte += u"\r\n";
    }
    texte += tous[i]->GetMessage();
  }
  if (enLigne) texte += u")";
  return texte;
}

void RecenserResultats() {
  DeclarerClasseSerialisable<TErreur>();
  DeclarerClasseSerialisable<TErreurAnnulation>();
}
