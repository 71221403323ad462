/*
 * Common base of the stored user-base tables. Construction accepts only a user base, then keeps
 * plain pointers to it and to the net base, which answers for the version and the converters.
 * While articles are converted, references pass through the ident and number helpers, which leave
 * their errors in the article's result. The annex block is written and read back in the same
 * order, marker first.
 */
#include "userbase/persistence/NetXiBaseUtilisateurs.h"

#include "database/persistence/ConvertisseursLecture.h"
#include "serialisation/formatters/Formateur.h"
#include "userbase/base/UTIBaseXi.h"

RefPtr<IResultat> ResultatAbandonArticle(const String& AMessage) {
  return RefPtr<IResultat>(static_cast<IErreur*>(New<TErreurAbandonLectureArticle>(AMessage).get()));
}

// Strict comparison: data exactly at the threshold does not count as before it, so {8, 0, 12}
// against 8.0.12 answers false.
bool VersionAvant(const TypeVersion& AVersion, std::initializer_list<uint32_t> ASeuil) {
  return AVersion < TypeVersion::Create(ASeuil);
}

namespace {

// Runs while the parent's constructor arguments are evaluated, so a wrong base throws before
// anything is built. A null base fails the cast too and throws the same way. The unchecked
// static_cast that later fills FBaseUTI relies on this test.
TBaseXiUTI* BaseUTIDeCreation(const TypeCreationNetDonnee& ACreation, const String& ANom) {
  auto* base = dynamic_cast<TBaseXiUTI*>(ACreation.BaseXi);
  if (!base) throw Exception(Format(SBaseNonUtilisateurs, ANom));
  return base;
}

}  // namespace

TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs(const TypeCreationNetDonnee& ACreation, String ANom,
                                               bool APersistanceChiffree, TypeSensibiliteDonnees ASensibilite)
    : TNetXiTrans(ACreation.NetBase, BaseUTIDeCreation(ACreation, ANom), ACreation.Table, ANom,
                  RefPtr<ISignalModificationNetBase>(ACreation.NetBase), ACreation.VersionMinimale.EnChaine(),
                  ACreation.Chiffreur, APersistanceChiffree, ASensibilite),
      FBaseUTI(static_cast<TBaseXiUTI*>(ACreation.BaseXi)),
      FNetBase(ACreation.NetBase) {}

TypeVersion TNetXiBaseUtilisateurs::Version() const { return FNetBase->GetVersion(); }

TDictionnaireConvertisseurs* TNetXiBaseUtilisateurs::Convertisseurs() const { return FNetBase->GetConvertisseurs(); }

void TNetXiBaseUtilisateurs::AjouterActionPostLectureUTI(std::unique_ptr<TActionPostLectureArticle> AAction) {
  // The raw pointer has to be taken before the move, which empties AAction. FActions only
  // observes; ownership goes to the parent's list.
  FActions.push_back(AAction.get());
  AjouterActionPostLecture(std::move(AAction));
}

TXiClientServeur_* TNetXiBaseUtilisateurs::XiParGenre(const TTypeInfo* AType, int32_t AValeur) const {
  const std::vector<TXiClientServeur_*>& tables = FBaseUTI->AssociationsGenres().Tables(AType);
  // The enumeration value is used directly as an index: with three tables registered, 0 to 2 give
  // a table, while -1 and 3 give none.
  if (AValeur < 0 || static_cast<size_t>(AValeur) >= tables.size()) return nullptr;
  return tables[static_cast<size_t>(AValeur)];
}

uint32_t TNetXiBaseUtilisateurs::IdentEnNumero(TXiClientServeur_* ATable, uint32_t AIdent, bool AObligatoire,
                                               RefPtr<IResultat>& AResultat) {
  return IdentVersNumero(ATable, AIdent, AObligatoire, this, AResultat, false, 0);
}

uint32_t TNetXiBaseUtilisateurs::NumeroEnIdent(TXiClientServeur_* ATable, uint32_t ANumero, bool AObligatoire,
                                               RefPtr<IResultat>& AResultat) {
  return NumeroVersIdent(ATable, ANumero, AObligatoire, this, AResultat, false, 0);
}

void TNetXiBaseUtilisateurs::EcrireDonneesAnnexes(IFormatter* AFormateur) {
  AFormateur->EcrireInteger(kMarqueurDonneesAnnexes);
  AFormateur->EcrireInteger(Table() ? Table()->GetNombre() : 0);
}

// The count is compared with the table as it stands now, so its articles must already be loaded
// when this runs. A block without a table expects 0.
void TNetXiBaseUtilisateurs::LireDonneesAnnexes(IFormatter* AFormateur) {
  if (AFormateur->LireInteger() != kMarqueurDonneesAnnexes) throw Exception(SDecalageAnnexe);
  if (AFormateur->LireInteger() != (Table() ? Table()->GetNombre() : 0)) throw Exception(SDecalageNombreArticles);
}
