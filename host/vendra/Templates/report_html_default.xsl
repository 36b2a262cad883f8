<?xml version="1.0" encoding="UTF-8"?>
<!-- The host's report stylesheet: turns a report document (root "report") into one printable HTML
     page: its title, date and time, the named blocks of front matter, then one table per
     category with the number of its entries; a category without entries says so. No scripts. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-system="about:legacy-compat"/>

  <xsl:template match="/report">
    <html lang="en">
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="title"/></title>
        <style>
          body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000;
                 margin: 2em; max-width: 60em; }
          h1 { font-size: 16pt; margin: 0 0 0.3em 0; }
          p.stamp { margin: 0 0 1.2em 0; color: #333; }
          dl.front { display: grid; grid-template-columns: max-content auto; gap: 0.2em 1em;
                     margin: 0 0 1.5em 0; }
          dl.front dt { font-weight: bold; }
          dl.front dd { margin: 0; word-break: break-all; }
          table.category { border-collapse: collapse; width: 100%; margin: 0 0 1.2em 0;
                           page-break-inside: auto; }
          table.category th { text-align: left; background: #e6e6e6; border: 1px solid #999;
                              padding: 0.3em 0.5em; }
          table.category td { border: 1px solid #bbb; padding: 0.25em 0.5em; vertical-align: top; }
          table.category tr { page-break-inside: avoid; }
          table.category td.none { color: #666; font-style: italic; }
          span.count { font-weight: normal; color: #333; }
          p.elapsed { color: #333; margin-top: 1.5em; }
          @media print {
            body { margin: 0; max-width: none; }
            table.category th { background: none; border-bottom: 2px solid #000; }
          }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="title"/></h1>
        <p class="stamp">
          <xsl:text>Date: </xsl:text><xsl:value-of select="date"/>
          <xsl:text> &#8194; Time: </xsl:text><xsl:value-of select="time"/>
        </p>
        <xsl:if test="filename/file or frontmatter">
          <dl class="front">
            <xsl:if test="filename/file">
              <dt>File</dt>
              <dd><xsl:apply-templates select="filename/file"/></dd>
            </xsl:if>
            <xsl:for-each select="frontmatter">
              <dt><xsl:value-of select="name"/></dt>
              <dd><xsl:apply-templates select="*[not(self::name)]"/></dd>
            </xsl:for-each>
          </dl>
        </xsl:if>
        <xsl:apply-templates select="table | text | linebreak"/>
        <xsl:if test="elapsed_time">
          <p class="elapsed">
            <xsl:text>Elapsed time: </xsl:text>
            <xsl:value-of select="normalize-space(elapsed_time)"/>
          </p>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <!-- One category: its title and count as the heading row, then its entries. -->
  <xsl:template match="table">
    <xsl:variable name="rows" select="row | tr"/>
    <xsl:variable name="width">
      <xsl:choose>
        <xsl:when test="row"><xsl:value-of select="count(row[1]/cell)"/></xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="not(@suppress_title = 'true') and not(columns/@use = 'title')">
      <h2><xsl:value-of select="title"/></h2>
    </xsl:if>
    <table class="category">
      <thead>
        <tr>
          <th colspan="{$width}">
            <xsl:value-of select="title"/>
            <span class="count"> (<xsl:value-of select="count($rows)"/>)</span>
          </th>
        </tr>
      </thead>
      <tbody>
        <xsl:choose>
          <xsl:when test="$rows">
            <xsl:apply-templates select="$rows"/>
          </xsl:when>
          <xsl:otherwise>
            <tr><td class="none" colspan="{$width}">None</td></tr>
          </xsl:otherwise>
        </xsl:choose>
      </tbody>
      <xsl:if test="@numeric_totals = 'true' and row">
        <tfoot>
          <tr>
            <xsl:for-each select="row[1]/cell">
              <xsl:variable name="column" select="position()"/>
              <td><xsl:value-of select="sum(../../row/cell[$column][number(.) = number(.)])"/></td>
            </xsl:for-each>
          </tr>
        </tfoot>
      </xsl:if>
    </table>
  </xsl:template>

  <xsl:template match="row">
    <tr>
      <xsl:if test="@html_style"><xsl:attribute name="style"><xsl:value-of select="@html_style"/></xsl:attribute></xsl:if>
      <xsl:for-each select="cell">
        <td>
          <xsl:if test="@html_style"><xsl:attribute name="style"><xsl:value-of select="@html_style"/></xsl:attribute></xsl:if>
          <xsl:apply-templates/>
        </td>
      </xsl:for-each>
    </tr>
  </xsl:template>

  <!-- Rows already written as HTML rows. -->
  <xsl:template match="tr">
    <tr>
      <xsl:for-each select="td | th">
        <td>
          <xsl:if test="@colspan"><xsl:attribute name="colspan"><xsl:value-of select="@colspan"/></xsl:attribute></xsl:if>
          <xsl:apply-templates/>
        </td>
      </xsl:for-each>
    </tr>
  </xsl:template>

  <xsl:template match="text"><xsl:value-of select="."/></xsl:template>
  <xsl:template match="linebreak"><br/></xsl:template>
  <xsl:template match="file">
    <xsl:choose>
      <xsl:when test="normalize-space(.)"><xsl:value-of select="."/></xsl:when>
      <xsl:otherwise><xsl:value-of select="@filename"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
