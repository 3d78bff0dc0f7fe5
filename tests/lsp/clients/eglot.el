;; SPDX-License-Identifier: GPL-3.0-or-later
;;; eglot.el --- Emacs's eglot on the server -*- lexical-binding: t -*-
;; A definition, the references and a hover on the mod in $MOD, written to $OUT one a line.
(require 'package)
(package-initialize)
(require 'eglot)
(require 'project)

(define-derived-mode quakec-mode prog-mode "QuakeC")

(defun tarven-test-place (location)
  (let* ((range (plist-get location :range))
         (start (plist-get range :start)))
    (format "%s:%d:%d" (file-name-nondirectory (eglot--uri-to-path (plist-get location :uri)))
            (plist-get start :line) (plist-get start :character))))

(defun tarven-test-at (line column)
  (goto-char (point-min))
  (forward-line line)
  (forward-char column))

(let ((mod (file-name-as-directory (getenv "MOD")))
      (lines nil))
  (condition-case failure
      (progn
        (find-file (expand-file-name "world.qc" mod))
        (quakec-mode)
        (let ((eglot-sync-connect 20))
          (eglot '(quakec-mode) (cons 'transient mod) 'eglot-lsp-server
                 (list (getenv "TARVEN") "--lsp") "quakec"))
        ;; That wait ends at the server's first output of any kind, and its start-up line on
        ;; standard error can come before the answer to initialize: wait for the answer.
        (let ((deadline (+ (float-time) 60)))
          (while (and (not (eglot-current-server)) (< (float-time) deadline))
            (accept-process-output nil 0.1)))
        (let ((server (eglot-current-server)))
          (unless server (error "no server for the buffer"))
          (tarven-test-at 7 2)
          (let ((found (jsonrpc-request server :textDocument/definition
                                        (eglot--TextDocumentPositionParams))))
            (push (concat "definition " (tarven-test-place (if (vectorp found) (aref found 0) found)))
                  lines))
          (let ((uses (mapcar #'tarven-test-place
                              (jsonrpc-request server :textDocument/references
                                               (append (eglot--TextDocumentPositionParams)
                                                       '(:context (:includeDeclaration t)))))))
            (push (concat "references " (mapconcat #'identity (sort uses #'string<) " ")) lines))
          (tarven-test-at 8 2)
          (let ((hover (jsonrpc-request server :textDocument/hover
                                        (eglot--TextDocumentPositionParams))))
            (push (concat "hover " (replace-regexp-in-string
                                    "\n" " " (plist-get (plist-get hover :contents) :value)))
                  lines))
          (eglot-shutdown server)))
    (error (push (format "failed %S" failure) lines)))
  (with-temp-file (getenv "OUT")
    (insert (mapconcat #'identity (nreverse lines) "\n") "\n"))
  (kill-emacs (if (string-prefix-p "failed" (car (last lines))) 1 0)))
