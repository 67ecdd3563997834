/*
 * Supplies the report's default template as XML. It has a title band with the box's details and
 * totals from FrAktifKasa, a column header, one MasterData row per movement of KasaHareketleri, a
 * footer with the filtered sums and the date range note, and a page footer with the page number.
 * Fields are referenced in brackets as dataset."field", and the date text comes from the report
 * variable TarihAralik.
 */
#include "printing/Report.h"

namespace report {

// The movement list as the report holds it before any template is loaded: the box's details
// and totals, the movements of the list in its order, the filtered sums and the date range.
// The date range note keeps its right edge and wraps (the footer grows) when the range is long.
QByteArray builtInTemplateXml()
{
    // The column headers and the data cells share left edges and widths, so every title sits over
    // its column: İŞLEM TÜRÜ starts at 0 with width 33, TARİH at 33 with width 17, and the last
    // column ends at 169 + 21 = 190. KALAN in the footer is the Giren sum minus the Cikan sum
    // rather than a field, so it always agrees with the two sums beside it. Every footer sum names
    // MasterData1 as the band whose rows it gathers. The angle brackets inside the expressions are
    // written as &lt; and &gt; so the text stays valid XML.
    return QByteArrayLiteral(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="KasaHareketListesi" title="Kasa Hareket Listesi">
  <variable name="TarihAralik" category=" New Category1"></variable>
  <page paper="A4" orientation="portrait" margins="10" font="Arial" fontSize="10">
    <band type="ReportTitle" name="ReportTitle1" height="37">
      <text name="Memo1" left="58.5" top="0" width="73" height="5" size="10" bold="true" align="center" frame="bottom">KASA HAREKET LİSTESİ</text>
      <text name="Memo2" left="3" top="6" width="25" height="5" size="9" bold="true" align="right">Kasa Bilgileri :</text>
      <text name="Memo3" left="30" top="6" width="106" height="4" size="9" bold="true">[FrAktifKasa."KasaAdi"]</text>
      <text name="Memo4" left="30" top="11" width="71" height="4" size="9">[FrAktifKasa."Yetkili"]</text>
      <text name="Memo5" left="3" top="18" width="25" height="11" size="9" bold="true" align="right" valign="center">Kasa Toplamı :</text>
      <text name="Memo6" left="30" top="18" width="27" height="5" size="9" bold="true" align="center" frame="bottom">GİREN</text>
      <text name="Memo7" left="58" top="18" width="27" height="5" size="9" bold="true" align="center" frame="bottom">ÇIKAN</text>
      <text name="Memo8" left="86" top="18" width="27" height="5" size="9" bold="true" align="center" frame="bottom">KALAN</text>
      <text name="Memo9" left="30" top="24" width="27" height="5" size="9" bold="true" align="center" frame="bottom">[FrAktifKasa."TopGiren"]</text>
      <text name="Memo10" left="58" top="24" width="27" height="5" size="9" bold="true" align="center" frame="bottom">[FrAktifKasa."TopCikan"]</text>
      <text name="Memo11" left="86" top="24" width="27" height="5" size="9" bold="true" align="center" frame="bottom">[FrAktifKasa."TopKalan"]</text>
      <text name="Memo12" left="30" top="31" width="106" height="4" size="9">[FrAktifKasa."Aciklama"]</text>
    </band>
    <band type="ColumnHeader" name="Header1" height="5">
      <text name="Memo13" left="0" top="0" width="33" height="5" size="9" bold="true" align="center" fill="0,204,255">İŞLEM TÜRÜ</text>
      <text name="Memo14" left="33" top="0" width="17" height="5" size="9" bold="true" align="center" fill="0,204,255">TARİH</text>
      <text name="Memo15" left="50" top="0" width="73" height="5" size="9" bold="true" align="center" fill="0,204,255">AÇIKLAMA</text>
      <text name="Memo16" left="123.1" top="0" width="23" height="5" size="9" bold="true" align="center" fill="0,204,255">GİREN</text>
      <text name="Memo17" left="146.1" top="0" width="23" height="5" size="9" bold="true" align="center" fill="0,204,255">ÇIKAN</text>
      <text name="Memo18" left="169" top="0" width="21" height="5" size="9" bold="true" align="center" fill="0,204,255">EVRAK NO</text>
    </band>
    <band type="MasterData" name="MasterData1" dataset="KasaHareketleri" height="4">
      <text name="Memo19" left="0" top="0" width="33" height="4" size="8" align="center" frame="all" frameColor="196,196,196">[KasaHareketleri."IslemTuru"]</text>
      <text name="Memo20" left="33" top="0" width="17" height="4" size="8" align="center" frame="all" frameColor="196,196,196" dateFormat="dd.mm.yyyy">[KasaHareketleri."Tarih"]</text>
      <text name="Memo21" left="50" top="0" width="73" height="4" size="8" frame="all" frameColor="196,196,196">[KasaHareketleri."Aciklama"]</text>
      <text name="Memo22" left="123.1" top="0" width="23" height="4" size="8" align="right" frame="all" frameColor="196,196,196">[KasaHareketleri."Giren"]</text>
      <text name="Memo23" left="146.1" top="0" width="23" height="4" size="8" align="right" frame="all" frameColor="196,196,196">[KasaHareketleri."Cikan"]</text>
      <text name="Memo24" left="169" top="0" width="21" height="4" size="8" align="center" frame="all" frameColor="196,196,196">[KasaHareketleri."EvrakKodu"]</text>
    </band>
    <band type="Footer" name="Footer1" height="22" stretch="true">
      <text name="Memo25" left="97.7" top="1.6" width="29" height="5" size="9" bold="true" align="center" frame="bottom">GİREN</text>
      <text name="Memo26" left="126.7" top="1.6" width="29" height="5" size="9" bold="true" align="center" frame="bottom">ÇIKAN</text>
      <text name="Memo27" left="155.7" top="1.6" width="29" height="5" size="9" bold="true" align="center" frame="bottom">KALAN</text>
      <text name="Memo28" left="61.7" top="6.6" width="36" height="5" size="9" bold="true" align="right" frame="bottom">FİLTRE TOPLAMI  :</text>
      <text name="Memo29" left="97.7" top="6.6" width="29" height="5" size="9" bold="true" align="center" frame="bottom" numberFormat="%2.2n">[SUM(&lt;KasaHareketleri."Giren"&gt;,MasterData1,3)]</text>
      <text name="Memo30" left="126.7" top="6.6" width="29" height="5" size="9" bold="true" align="center" frame="bottom" numberFormat="%2.2n">[SUM(&lt;KasaHareketleri."Cikan"&gt;,MasterData1,3)]</text>
      <text name="Memo31" left="155.7" top="6.6" width="29" height="5" size="9" bold="true" align="center" frame="bottom" numberFormat="%2.2n">[SUM(&lt;KasaHareketleri."Giren"&gt;,MasterData1,3)-SUM(&lt;KasaHareketleri."Cikan"&gt;,MasterData1,3)]</text>
      <text name="Memo32" left="0" top="15" width="69" height="5" size="9" align="right" wrap="true">[(&lt;TarihAralik&gt;)] Tarihleri arası kayıtları içerir</text>
    </band>
    <band type="PageFooter" name="PageFooter1" height="6">
      <text name="Memo33" left="169" top="0" width="20" height="5" align="right">Sayfa : [Page#]</text>
    </band>
  </page>
</report>
)xml");
}

} // namespace report
