#!/usr/bin/env bash
# Renders the README's pictures of a product workbook: sheet_shot writes the workbook of a job,
# LibreOffice Calc prints it to PDF (each sheet as the workbook sets it up for print), and the first
# page of each sheet becomes a picture cut to what is printed.
#   tests/ui/sheet_shot.sh build docs/screenshots
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$build/tests/ui/sheet_shot" "$work/商品表.xlsx"
(cd "$work" && HOME="$work" soffice --headless --convert-to pdf 商品表.xlsx >/dev/null 2>&1)
# The products' page is scaled to the page's width much more than the pictures' page: finer.
pdftoppm -r 220 -png -f 1 -l 1 "$work/商品表.pdf" "$work/products"
pdftoppm -r 110 -png -f 2 -l 2 "$work/商品表.pdf" "$work/pictures"
"$build/tests/ui/sheet_shot" --trim "$work/products-1.png" "$out/product-sheet.png"
"$build/tests/ui/sheet_shot" --trim "$work/pictures-2.png" "$out/product-sheet-pictures.png"
