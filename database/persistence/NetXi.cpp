/*
 * Moves one table's articles between memory and a stored block, and carries out the table's
 * changes. Serialiser fixes the article count that EcrireEntete writes and EcrireDonnees checks;
 * LireEntete keeps the count that bounds the LireArticle loop of LireDonnees. Articles pass
 * through a definition's buffer: the formatter fills or empties it, and the
 * ConvertirDepuisStockage and ConvertirVersStockage conversions link it to the table's own layout.
 * Creer, Modifier and Supprimer run the hooks, change the table, journal and signal, while the
 * Appliquer methods replay a change without journalling or signalling it.
 */
#include "database/persistence/NetXi.h"

#include <algorithm>
#include <cstring>

#include "database/indexes/IndexComparaison.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/Formateur.h"

// ---------------------------------------------------------------------------
// Post-read actions

RefPtr<IResultat> TActionPostLectureArticle::DoExecuter(uint32_t ANumero) {
  // FActif is set during the conversion of the same article, so an action that no conversion asked
  // for costs nothing here.
  if (!FActif) return nullptr;
  try {
    return Executer(ANumero);
  } catch (const std::exception& e) {
    // The failure of one action becomes a result, so LireArticle still runs the other actions and
    // the block's reading goes on.
    return ErreurDeMessage(LoadResString(SExceptionActionPostLecture) + FromUtf8(e.what()));
  }
}

// ---------------------------------------------------------------------------

namespace {

// A content buffer of a table, given back in every case.
class TArticleTemporaireNetXi {
 public:
  // Without a table no buffer is allocated and Tampon() is null; LireArticle relies on this when
  // it reads a record for an absent table.
  explicit TArticleTemporaireNetXi(TCustomXi* table) : FTable(table), FTampon(table ? table->AllouerArticleTemporaire(true) : nullptr) {}
  // Not copyable: two owners would give the same buffer back twice.
  TArticleTemporaireNetXi(const TArticleTemporaireNetXi&) = delete;
  TArticleTemporaireNetXi& operator=(const TArticleTemporaireNetXi&) = delete;
  ~TArticleTemporaireNetXi() {
    // Runs on early returns and exceptions too, which LireArticle and
    // AppliquerCreationModification both have after the allocation. The second argument matches
    // the one given at allocation.
    if (FTampon) FTable->LibererArticleTemporaire(FTampon, true);
  }
  void* Tampon() const { return FTampon; }

 private:
  TCustomXi* FTable;
  void* FTampon;
};

// A null result means success, and a result may also exist without being an error, so both are
// tested.
bool EstErreurNetXi(const RefPtr<IResultat>& r) { return r && r->EstErreur(); }

// The error becomes the result, or joins it.
void AjouterErreurNetXi(RefPtr<IResultat>& resultat, String texte) {
  RefPtr<IResultat> erreur = ErreurDeMessage(std::move(texte));
  if (!resultat)
    resultat = erreur;
  else
    resultat->AjouterResultat(erreur.get());
}

}  // namespace

TNetXi::TNetXi(TObjetInterfacable* ANetBase, TBaseXi* ABaseXi, TXiClientServeur_* ATable, String ANom,
               RefPtr<ISignalModificationNetBase> ASignal, StringView AVersion, RefPtr<IChiffreurBase> AChiffreur,
               bool APersistanceChiffree, TypeSensibiliteDonnees ASensibilite)
    : TAvecInterfaces(ANetBase, std::move(ANom), AVersion, std::move(AChiffreur), APersistanceChiffree, ASensibilite),
      FTable(ATable),
      FBaseXi(ABaseXi),
      FSignal(std::move(ASignal)) {}

TNetXi::~TNetXi() = default;

// The table receives a counted reference to this block, which it keeps until DetacherDeLaTable or
// another SetPersistance replaces it. With no InfosNetBase() there is no option to consult and the
// block attaches itself.
void TNetXi::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  const bool sansPersistance = InfosNetBase() && (InfosNetBase()->GetOptions() & kOptionNetBaseSansPersistanceTables);
  if (FTable && !sansPersistance) FTable->SetPersistance(RefPtr<IPersistanceXi>(this));
}

void TNetXi::DetacherDeLaTable() {
  // The cast gives the IPersistanceXi part of this object, the same pointer type the table holds.
  // The test leaves alone a persistence that another object has installed since.
  if (FTable && FTable->GetPersistance().get() == static_cast<IPersistanceXi*>(this)) FTable->SetPersistance(nullptr);
}

// An exception thrown by one of the Avant hooks stops Creer, Modifier or Supprimer before the
// table is touched. The Appliquer methods swallow it when it is a std::exception.
void TNetXi::AvantCreation(void*, uint32_t) {}
void TNetXi::ApresCreation(uint32_t) {}
void TNetXi::AvantModification(uint32_t, const void*) {}
void TNetXi::ApresModification(uint32_t) {}
void TNetXi::AvantSuppression(std::span<const uint32_t>) {}
void TNetXi::ApresSuppression(std::span<const uint32_t>) {}

String TNetXi::TexteArticleInexistant() { return Format(STexteArticleInexistantTable, NomDonnee(), NomClasseTable()); }

String TNetXi::NomClasseTable() { return FTable ? FTable->NomClasse() : String(); }

uint32_t TNetXi::NombreArticles() { return FTable ? static_cast<uint32_t>(FTable->GetNombre()) : 0; }

// The state number is a bit position in GetEtats(), hence the shift. Replays use this to tell a
// file being read from a change arriving on a live base.
bool TNetXi::EnLecture() {
  return InfosNetBase() && (InfosNetBase()->GetEtats() & (1 << kEtatNetBaseLectureFichier));
}

void TNetXi::Signaler() {
  if (FSignal) FSignal->SignalerModification();
}

// ---------------------------------------------------------------------------
// The table's persistence

uint32_t TNetXi::Creer(void* AArticle) {
  // The ident is only proposed here: the counter moves after the insertion succeeds, so a refused
  // creation uses none up. With a last ident of 57 the article gets 58, and after a refusal the
  // next attempt gets 58 again.
  const uint32_t ident = FTable->DernierIdent() + 1;
  FTable->AffecterIdent(AArticle, ident);
  AvantCreation(AArticle, ident);
  // The qualified call runs TCustomXi's own insertion, whatever a derived table class overrides.
  const uint32_t numero = FTable->TCustomXi::Ajouter(AArticle);
  if (numero == 0) {
    RefPtr<TResultatBaseCreationImpossible> refus = New<TResultatBaseCreationImpossible>(this);
    // The hook's text is added only for status -2 and when the table names the hook; other
    // refusals go out without it.
    if (FTable->DernierStatut() == -2 && FTable->HookRefusant()) refus->SetInfosIndex(FTable->HookRefusant()->ToString());
    refus->CreerException()->Raise();
  }
  FTable->SetDernierIdent(ident);
  JournaliserCreation(numero);
  Signaler();
  ApresCreation(numero);
  // Comes last so that the caller's copy also shows what ApresCreation may have changed in the
  // stored article.
  FTable->Lire(numero, AArticle);
  return numero;
}

void TNetXi::Modifier(uint32_t ANumero, const void* AArticle) {
  // Runs before the table is asked, so the hook also sees modifications that the table then
  // refuses.
  AvantModification(ANumero, AArticle);
  if (!FTable->ModifierSiPossible(ANumero, AArticle, TypeOptionsModification{ReferencesModifiables})) {
    RefPtr<TResultatBaseModificationImpossible> refus = New<TResultatBaseModificationImpossible>(this);
    if (FTable->DernierStatut() == -5 && FTable->HookRefusant()) refus->SetInfosIndex(FTable->HookRefusant()->ToString());
    refus->CreerException()->Raise();
  }
  // Reached only after an accepted change; the journal gets the number alone and can find the new
  // content in the table.
  JournaliserModification(ANumero);
  Signaler();
  ApresModification(ANumero);
}

void TNetXi::Supprimer(std::span<const uint32_t> ANumeros) {
  // A hook that refuses stops the deletion before anything is done.
  AvantSuppression(ANumeros);
  // The journal names the articles by their idents, which go with them.
  std::vector<uint32_t> idents;
  // The two lists stay parallel: idents[i] belongs to ANumeros[i], in the order the caller gave.
  idents.reserve(ANumeros.size());
  for (uint32_t n : ANumeros) idents.push_back(FTable->IdentDeNumero(n));
  if (!FTable->TCustomXi::SupprimerNumeros(ANumeros)) {
    RefPtr<TResultatBaseSuppressionImpossible> refus = New<TResultatBaseSuppressionImpossible>(this);
    refus->CreerException()->Raise();
  }
  // The articles are gone by now, so the journal and ApresSuppression must not look these numbers
  // up in the table.
  JournaliserSuppression(ANumeros, idents);
  Signaler();
  ApresSuppression(ANumeros);
}

// ---------------------------------------------------------------------------
// Stored records

void TNetXi::LireEnregistrement(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition) {
  try {
    // A record of plain bytes and strings is written whole by its read:
    // emptying it first cost a base file's read a tenth of its time.
    if (!ADefinition->LectureEcritTout()) GestionDefinitions()->ViderTampon(ADefinition);
    LireEnregistrementStocke(AFormateur, ADefinition);
  } catch (const EExceptionLectureFichier&) {
    // Already of the type callers expect: it passes unchanged instead of being wrapped a second
    // time below.
    throw;
  } catch (const std::exception& e) {
    // Any other standard exception changes type here, so it will not match LireArticle's catch of
    // EExceptionDeserialisationArticle: it ends the block's reading, as the position in the stream
    // is no longer known.
    throw EExceptionLectureFichier(ErreurDeMessage(FromUtf8(e.what())));
  }
}

// Writes what the definition's buffer holds, so a ConvertirVersStockage into that same definition
// must come first.
void TNetXi::EcrireEnregistrement(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition) {
  try {
    EcrireEnregistrementStocke(AFormateur, ADefinition);
  } catch (const std::exception& e) {
    throw EExceptionEcritureFichier(ErreurDeMessage(FromUtf8(e.what())));
  }
}

// An article that cannot be written still leaves its marker, so the number of records keeps
// matching the header's count. The error is returned for the caller to gather, while a failure of
// the formatter itself is thrown.
RefPtr<IResultat> TNetXi::EcrireArticle(IFormatter* AFormateur, uint32_t ANumero, uint32_t) {
  RefPtr<IResultat> erreur;
  if (!FTable || !FTable->Existe(ANumero)) {
    AFormateur->EcrireCardinal(kMarqueurArticleNonEcrit);
    erreur = ErreurDeMessage(LoadResString(SDemandeEcritureArticleInexistant));
    if (FBaseXi && FBaseXi->Extensions()) {
      void* traceur = nullptr;
      if (FBaseXi->Extensions()->TryGetNonType(ITraceurArticleNonEcrit::IID, &traceur) && traceur) {
        // Adopt takes over the reference that TryGetNonType handed out, so it is released however
        // the trace ends.
        RefPtr<ITraceurArticleNonEcrit> t = RefPtr<ITraceurArticleNonEcrit>::Adopt(static_cast<ITraceurArticleNonEcrit*>(traceur));
        try {
          t->ArticleNonEcrit(FTable, ANumero);
        } catch (const std::exception&) {
          // Only a trace: the writing goes on.
        }
      }
    }
    return erreur;
  }
  const void* contenu = FTable->ContenuNumero(ANumero);
  const uint32_t ident = FTable->IdentArticle(contenu);
  // The limit itself is still written: ident 4294767295 goes to the file, 4294767296 leaves a
  // not-written marker.
  if (ident > kDernierIdentPersistant) {
    erreur = ErreurDeMessage(LoadResString(SArticleLocalPour) + NomClasseTable());
  } else {
    try {
      // The whole conversion is done before any byte of this record goes out, because the marker
      // that precedes the record depends on its outcome.
      RefPtr<IResultat> r = ConvertirVersStockage(contenu, Definition(), 1, ANumero);
      if (EstErreurNetXi(r)) erreur = r;
    } catch (const EExceptionSerialisationArticle& e) {
      // This type carries a message meant for the result and is taken as it is; other exceptions
      // get the "Exception = " prefix.
      erreur = ErreurDeMessage(e.Message());
    } catch (const std::exception& e) {
      erreur = ErreurDeMessage(LoadResString(SExceptionEgal) + FromUtf8(e.what()));
    }
  }
  AFormateur->EcrireCardinal(erreur ? kMarqueurArticleNonEcrit : kMarqueurArticleEcrit);
  // The record follows the written marker only; after the other marker the reader expects the next
  // record's marker at once.
  if (!erreur) EcrireEnregistrement(AFormateur, Definition());
  return erreur;
}

// Reads one record and adds its article to the table. Problems with the article come back as a
// result, with the stream already past the record; a bad marker or a failed read is thrown, since
// the following records could no longer be located.
RefPtr<IResultat> TNetXi::LireArticle(IFormatter* AFormateur, uint32_t) {
  const uint32_t marqueur = AFormateur->LireCardinal();
  // No record follows this marker, so returning here leaves the stream at the next one.
  if (marqueur == kMarqueurArticleNonEcrit) {
    if (InfosNetBase()) InfosNetBase()->InclureEtat(kEtatNetBaseArticleNonEcrit);
    return ErreurDeMessage(Format(SArticleNonEcrit, NomDonnee()));
  }
  if (marqueur != kMarqueurArticleEcrit)
    throw EExceptionLectureFichier(ErreurDeMessage(Format(SCanaryArticleNonVerifie, NomDonnee())));

  TArticleTemporaireNetXi article(FTable);
  RefPtr<IResultat> resultat;
  const auto ajouter = [&](const RefPtr<IResultat>& r) {
    AjouterSousResultatFormat(r, resultat, SLireArticleErreurConvertion, NomDonnee());
  };
  try {
    // Read even without a table: the bytes must be consumed for the next marker to be found.
    LireEnregistrement(AFormateur, Definition());
    if (FTable) FTable->InitialiserContenu(article.Tampon());
    // Must come before the conversion, which is what activates the actions; done after it, Init
    // would cancel them.
    for (const std::unique_ptr<TActionPostLectureArticle>& action : FActionsPostLecture) action->Init();
    RefPtr<IResultat> conversion;
    if (FTable) conversion = ConvertirDepuisStockage(Definition(), article.Tampon(), 0);
    // The conversion asked for the article to be dropped. Nothing is added and null is returned,
    // so the drop does not count as an error.
    if (conversion && QueryRef<IAbandonLectureArticle>(conversion)) return nullptr;
    ajouter(conversion);
    if (!FTable) return resultat;
    const uint32_t ident = FTable->IdentArticle(article.Tampon());
    if (ident == 0) {
      ajouter(ErreurDeMessage(Format(SLireArticleIdentZero, NomDonnee())));
      return resultat;
    }
    // An ident of the local range from a file would drive the table's counter
    // into it: every later article would be local and never saved.
    if (ident > kDernierIdentPersistant) {
      ajouter(ErreurDeMessage(Format(SLireArticleIdentLocal, NomDonnee(), ident)));
      return resultat;
    }
    // Keeps the counter at or above the idents read. With a header counter of 50 and an article of
    // ident 57, it becomes 57 and Creer then hands out 58.
    if (ident > FTable->DernierIdent()) FTable->SetDernierIdent(ident);
    // The temporary is dropped after: its strings are moved into the table
    // (a refused article is left as it was, for the retry).
    uint32_t numero = FTable->AjouterEnDeplacant(article.Tampon());
    // One more attempt is made, and only if the refusing hook says it could change the key in the
    // temporary article. A second refusal is reported below.
    if (numero == 0 && FTable->HookRefusant() && FTable->HookRefusant()->RendreCleUnique(article.Tampon()))
      numero = FTable->AjouterEnDeplacant(article.Tampon());
    if (numero != 0) {
      // Runs before the post-read actions, though its result is added after theirs. The
      // definition's buffer still holds this record, so the hook sees both the stored and the
      // converted forms.
      RefPtr<IResultat> apres = ApresLectureArticleStocke(Definition()->Tampon(), numero, FTable->ContenuNumero(numero));
      for (const std::unique_ptr<TActionPostLectureArticle>& action : FActionsPostLecture) ajouter(action->DoExecuter(numero));
      ajouter(apres);
    } else {
      // The text names the hook that refused, or ends empty when the table gives none.
      const String texte = Format(SLireArticleErreurCreation, NomDonnee(),
                                  FTable->HookRefusant() ? FTable->HookRefusant()->ToString() : String());
      AjouterSousResultat(ErreurDeMessage(texte), resultat, texte);
    }
  } catch (const EExceptionDeserialisationArticle& e) {
    // The record was already read in full when the conversion failed, so this article is lost but
    // the next one can be read.
    ajouter(ErreurDeMessage(e.Message()));
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// The block

std::vector<uint32_t> TNetXi::NumerosEnvoiPartiel() {
  std::vector<uint32_t> numeros;
  if (!FTable) return numeros;
  // An ident whose article no longer exists is left out, so it takes no place in the count or in
  // the block.
  for (uint32_t ident : FIdentsEnvoiPartiel.Items())
    if (const uint32_t n = FTable->NumeroDIdent(ident); n != 0 && FTable->Existe(n)) numeros.push_back(n);
  return numeros;
}

// Sets FNombreArticles before the base class serialises, since EcrireEntete writes that field as
// it finds it.
void TNetXi::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The header counts exactly the records that follow.
  if (GetEnvoiPartiel())
    FNombreArticles = static_cast<uint32_t>(NumerosEnvoiPartiel().size());
  else
    FNombreArticles = NombreArticles();
  TAvecInterfaces::Serialiser(AFormateur, AFormat);
}

RefPtr<IResultat> TNetXi::EcrireEntete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  // Two 32-bit values, 8 bytes in all: a table with last ident 57 and 12 articles gives 57, then
  // 12. Without a table the ident is 0.
  uint32_t entete[2] = {FTable ? FTable->DernierIdent() : 0, FNombreArticles};
  AFormateur->EcrireOctets(entete, sizeof entete);
  return nullptr;
}

RefPtr<IResultat> TNetXi::EcrireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  RefPtr<IResultat> resultat;
  if (!FTable) return resultat;
  const auto ajouter = [&](const RefPtr<IResultat>& r) {
    AjouterSousResultatFormat(r, resultat, SErreurEcritureDonneesTable, NomDonnee());
  };
  if (GetEnvoiPartiel()) {
    // Partial records are written with ordinal 0; the full writing below numbers them from 1.
    for (uint32_t numero : NumerosEnvoiPartiel()) ajouter(EcrireArticle(AFormateur, numero, 0));
    return resultat;
  }
  // With an ident index the articles go out in that index's order, otherwise in the order of the
  // table's own list.
  const std::vector<uint32_t> numeros = FTable->IndexIdent() ? FTable->IndexIdent()->GetNumeros() : FTable->GetNumeros();
  uint32_t ordinal = 0;
  for (uint32_t numero : numeros) ajouter(EcrireArticle(AFormateur, numero, ++ordinal));
  // The header is already written with the earlier count. If the table changed meanwhile, a reader
  // would stop too early or run past the block, so the writing fails instead.
  if (ordinal != FNombreArticles)
    throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(SErreurNombreArticlesEcrits)));
  return resultat;
}

RefPtr<IResultat> TNetXi::LireEntete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  uint32_t entete[2] = {0, 0};
  // Read before the table is looked at, so a block without a table still moves the stream past its
  // header and gives LireDonnees its count.
  AFormateur->LireOctets(entete, sizeof entete);
  FNombreArticles = entete[1];
  if (!FTable) return nullptr;
  // A block without articles is accepted on a table that holds some; only a block with records
  // needs an empty table.
  const bool vide = FTable->GetNombre() == 0;
  if (!vide && FNombreArticles != 0)
    throw EExceptionLectureFichier(ErreurDeMessage(LoadResString(SLectureTableContenantArticles)));
  // The counter of a table that holds articles never goes back below their idents.
  if (vide || entete[0] > FTable->DernierIdent()) FTable->SetDernierIdent(entete[0]);
  return nullptr;
}

RefPtr<IResultat> TNetXi::LireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  RefPtr<IResultat> resultat;
  // The table takes the block in as a load (its ident index built once, at
  // the end). The header's count is only a hint, bounded by what the stream
  // still holds: every record takes at least its 4-byte marker.
  if (FTable && FNombreArticles > 0) {
    // Used when the formatter gives no stream: the hint is then at most 65536, whatever the header
    // says.
    int64_t nombre = std::min<int64_t>(FNombreArticles, 1 << 16);
    // A header announcing 1,000,000 articles with 4,000 bytes left gives a hint of 1,000. The loop
    // below still follows the header's count.
    if (TStream* flux = AFormateur->GetFlux())
      nombre = std::min<int64_t>(FNombreArticles, (flux->Size() - flux->Position()) / 4);
    FTable->DebutChargement(static_cast<int32_t>(std::min<int64_t>(nombre, INT32_MAX / 4)));
  }
  // The records read straight from the stream's bytes when the formatter
  // can (TDefinitionBlocNetXi::Lire), for the block's time.
  struct TFormateurDefinition {
    TDefinitionBlocNetXi* Definition;
    // Runs on return and on exception alike. The definition outlives this call and must not keep
    // pointers to a formatter that may be gone by its next use.
    ~TFormateurDefinition() {
      if (Definition) Definition->SetFormateurLecture(nullptr, nullptr);
    }
  } formateurDefinition{Definition()};
  // The cast gives null for any other kind of formatter, so the second argument is set only for a
  // binary one.
  if (Definition()) Definition()->SetFormateurLecture(AFormateur, dynamic_cast<TBinaryFormatter*>(AFormateur));
  try {
    // The test against 0 ends the loop on wrap-around: with a count of 4294967295, the ordinal
    // goes from that value to 0, which is still within the count.
    for (uint32_t ordinal = 1; ordinal <= FNombreArticles && ordinal != 0; ++ordinal) {
      RefPtr<IResultat> r = LireArticle(AFormateur, ordinal);
      // Past the limit errors are dropped, but the records are still read and their articles
      // added.
      if (r && (!resultat || resultat->NombreResultats() < 1000))
        AjouterSousResultatFormat(r, resultat, SLireDonneeErreurChargement, NomDonnee());
    }
  } catch (...) {
    // What the reading put off is done at the table's next use if not now.
    if (FTable) {
      try {
        // A failure here is swallowed so that the exception that stopped the reading is the one
        // rethrown below.
        FTable->FinChargement();
      } catch (...) {
      }
    }
    throw;
  }
  // Outside the try: on the normal path a failure to finish the load reaches the caller, and
  // FinChargement is not run a second time.
  if (FTable) FTable->FinChargement();
  return resultat;
}

RefPtr<IResultat> TNetXi::ApresLecture() {
  // The base class's result is the starting point; converter errors are added to it.
  RefPtr<IResultat> resultat = TAvecInterfaces::ApresLecture();
  if (!FTable) return resultat;
  // The initial articles are created before the converters' post-table step, which therefore finds
  // them in the table. The table's dynamic type is the key for both calls.
  if (FBaseXi)
    FBaseXi->CreerArticlesInitiaux(&typeid(*FTable),
                                   InfosNetBase() ? InfosNetBase()->AvecArticlesInitiauxTablesAbsentes() : false);
  if (FConvertisseurs)
    AjouterSousResultatFormat(FConvertisseurs->TraiterPostTable(&typeid(*FTable)), resultat,
                              SErreurConvertisseursPostTable, NomDonnee());
  return resultat;
}

// ---------------------------------------------------------------------------
// Commands

RefPtr<IResultat> TNetXi::AppliquerCreationModification(TDefinitionBlocNetXi* ADefinition, uint8_t AGenre,
                                                        uint32_t AIdent) {
  // Tested first, so an unknown kind leaves the table and the definition untouched.
  if (AGenre > 1) return ErreurDeMessage(Format(SGenreModificationInconnu, static_cast<int32_t>(AGenre)));
  if (!FTable) return nullptr;
  const bool lecture = EnLecture();
  const bool creation = AGenre == 0;
  if (creation && lecture) {
    // While a file is being read, a creation command is refused if the tracker does not report
    // this table class as free of initial articles. Without a tracker the command goes on.
    auto* suivi = FBaseXi ? FBaseXi->Objet<TGestionArticlesInitiauxEtCommandes>() : nullptr;
    if (suivi && !suivi->SansArticlesInitiaux(&typeid(*FTable)))
      throw EExceptionLectureConflitCommandeCreationArticleInitial(nullptr);
  }
  uint32_t numero = 0;
  if (!creation) {
    numero = FTable->NumeroDIdent(AIdent);
    if (numero == 0) return nullptr;
  }
  // A creation starts from initialised content, a modification from a copy of the live article, so
  // fields the conversion does not write keep their present values.
  TArticleTemporaireNetXi article(FTable);
  if (creation)
    FTable->InitialiserContenu(article.Tampon());
  else
    FTable->Lire(numero, article.Tampon());
  RefPtr<IResultat> resultat = ConvertirDepuisStockage(ADefinition, article.Tampon(), AGenre);
  // On a live base a creation that cannot be converted stops the client. During a file's reading,
  // or for a modification, the error stays in the result and the change is still attempted.
  if (creation && !lecture && EstErreurNetXi(resultat)) throw EExceptionArretClientNecessaire(ErreurDeMessage(resultat->GetMessage()));
  if (!lecture) {
    try {
      if (creation)
        AvantCreation(article.Tampon(), 0);
      else
        AvantModification(numero, article.Tampon());
    } catch (const std::exception&) {
      // The hooks of a replayed change do not stop it.
    }
  }
  // Taken from the converted content, not from AIdent, which serves only to find the article to
  // modify.
  const uint32_t ident = FTable->IdentArticle(article.Tampon());
  if (creation) {
    // The article keeps the ident it came with, unlike in Creer, which assigns a new one.
    numero = FTable->TCustomXi::Ajouter(article.Tampon());
    if (numero == 0) {
      // Statuses are negative, so the sign is turned for the message: -2 shows as 2.
      AjouterErreurNetXi(resultat, Format(SImpossibleCreerArticle, NomDonnee(), -FTable->DernierStatut()));
      return resultat;
    }
  } else {
    if (ident > FTable->DernierIdent() && ident <= kDernierIdentPersistant) FTable->SetDernierIdent(ident);
    if (!FTable->ModifierSiPossible(numero, article.Tampon(), TypeOptionsModification{ReferencesModifiables})) {
      AjouterErreurNetXi(resultat, Format(SImpossibleModifierArticle, NomDonnee(), -FTable->DernierStatut()));
      return resultat;
    }
  }
  // Done after the insertion, so a refused creation leaves the counter alone. Idents of the local
  // range are excluded, as they would pull the counter into it.
  if (creation && ident > FTable->DernierIdent() && ident <= kDernierIdentPersistant) FTable->SetDernierIdent(ident);
  try {
    // During a file's reading the post-read hook replaces the creation and modification hooks, as
    // in LireArticle.
    if (lecture)
      ApresLectureArticleStocke(ADefinition->Tampon(), numero, article.Tampon());
    else if (creation)
      ApresCreation(numero);
    else
      ApresModification(numero);
  } catch (const std::exception&) {
    // As the hooks before the change.
  }
  return resultat;
}

RefPtr<IResultat> TNetXi::AppliquerSuppression(std::span<const uint32_t> ANumeros) {
  if (!FTable) return nullptr;
  // During a file's reading neither deletion hook runs; on a live base both do, and their standard
  // exceptions are ignored.
  const bool lecture = EnLecture();
  if (!lecture) {
    try {
      AvantSuppression(ANumeros);
    } catch (const std::exception&) {
      // The hooks of a replayed change do not stop it.
    }
  }
  // A refusal is returned as an error, where Supprimer raises an exception, and ApresSuppression
  // is then skipped.
  if (!FTable->TCustomXi::SupprimerNumeros(ANumeros))
    return ErreurDeMessage(Format(ANumeros.size() > 1 ? SImpossibleSupprimerArticles : SImpossibleSupprimerArticle,
                                  NomDonnee(), -FTable->DernierStatut()));
  if (!lecture) {
    try {
      ApresSuppression(ANumeros);
    } catch (const std::exception&) {
      // As above.
    }
  }
  return nullptr;
}

void TNetXi::PreparerArticleSerialise(uint32_t ANumero, uint32_t& AIdent, TDefinitionBlocNetXi* ADefinition) {
  // When the ident is 0 the definition is not filled, so the caller must test AIdent before using
  // its buffer.
  AIdent = FTable ? FTable->IdentDeNumero(ANumero) : 0;
  if (AIdent == 0) return;
  RefPtr<IResultat> r = ConvertirVersStockage(FTable->ContenuNumero(ANumero), ADefinition, 1, ANumero);
  if (EstErreurNetXi(r)) LeverExceptionResultat(r.get());
}

// Expects no marker before the record and adds nothing to the table: the result is left in ACible,
// which the caller provides.
void TNetXi::LireArticleSerialise(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition, void* ACible) {
  LireEnregistrement(AFormateur, ADefinition);
  RefPtr<IResultat> r = ConvertirDepuisStockage(ADefinition, ACible, 0);
  if (EstErreurNetXi(r)) LeverExceptionResultat(r.get());
}

void TNetXi::EcrireArticleSerialise(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition, const void* AArticle) {
  // The record may be a copy held outside the table (a command's): its number
  // is that of the live article of its ident, never read before the record.
  const uint32_t ident = FTable ? FTable->IdentArticle(AArticle) : 0;
  const uint32_t numero = ident != 0 ? FTable->NumeroDIdent(ident) : 0;
  // Converted before the writing, so a conversion error is raised with nothing yet sent to the
  // formatter. The number is 0 when no live article bears the ident.
  RefPtr<IResultat> r = ConvertirVersStockage(AArticle, ADefinition, 1, numero);
  if (EstErreurNetXi(r)) LeverExceptionResultat(r.get());
  EcrireEnregistrement(AFormateur, ADefinition);
}

void TNetXi::AjouterActionPostLecture(std::unique_ptr<TActionPostLectureArticle> AAction) {
  // The block owns the action from here on. Actions run in the order they were added, and a null
  // one is ignored.
  if (AAction) FActionsPostLecture.push_back(std::move(AAction));
}

namespace {
// Builds a two-level error, the title holding the message, so several conversion errors of one
// article stay separate entries in the result.
void AjouterErreurTitree(RefPtr<IResultat>& resultat, String titre, StringView message) {
  RefPtr<IResultat> erreur = ErreurDeMessage(std::move(titre));
  erreur->AjouterResultat(ErreurDeMessage(String(message)).get());
  if (!resultat)
    resultat = erreur;
  else
    resultat->AjouterResultat(erreur.get());
}
}  // namespace

void TNetXi::AjouterErreurConversionLecture(RefPtr<IResultat>& AResultat, StringView AMessage) {
  // The title also names this block's class, which the writing counterpart leaves out.
  AjouterErreurTitree(AResultat, Format(SErreurConversionDeserialisation, NomDonnee(), NomDeLaClasse()), AMessage);
}

void TNetXi::AjouterErreurConversionEcriture(RefPtr<IResultat>& AResultat, StringView AMessage) {
  AjouterErreurTitree(AResultat, Format(SErreurConversionSerialisation, NomDonnee()), AMessage);
}

TypeChaineChiffree TNetXi::EnChaineChiffree(const TypeNetChaineChiffree& AValeur) {
  // The cipher is only lent for the call; InfosArticle() keeps its reference.
  return AValeur.EnChaineChiffree(InfosArticle().ChiffreurBase.get());
}

TypeChaineChiffreeSensible TNetXi::EnChaineChiffreeSensible(const TypeNetChaineChiffreeSensible& AValeur,
                                                            bool AStockeeSensible) {
  return AValeur.EnChaineChiffreeSensible(InfosArticle().ChiffreurBase.get(), AStockeeSensible);
}
